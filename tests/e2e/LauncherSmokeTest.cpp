// The launcher comes up as a user sees it and goes away cleanly through the window manager.
#include <gtest/gtest.h>

#include <chrono>

#include "Artifacts.h"
#include "ClientFixture.h"
#include "FrameActions.h"
#include "ScreenLayout.h"

using namespace std::chrono_literals;
namespace layout = e2e::layout;

namespace {

class LauncherSmoke : public e2e::ClientFixture {};

TEST_F(LauncherSmoke, ShowsTheCentredLauncherWithTheSignInPageAndClosesOnAltF4) {
    Install({SignInPageSetting()}, e2e::GameClientStandIn::Installed);
    ASSERT_NO_FATAL_FAILURE(StartInstalled({"--verbose"}));
    const e2e::WindowGeometry& geometry = launcher.Geometry();
    EXPECT_EQ(geometry.width, layout::kLauncherWidth);
    EXPECT_EQ(geometry.height, layout::kLauncherHeight);
    EXPECT_NEAR(geometry.x, (display.Width() - layout::kLauncherWidth) / 2, 1);
    EXPECT_NEAR(geometry.y, (display.Height() - layout::kLauncherHeight) / 2, 1);
    EXPECT_FALSE(display.IsDecorated(launcher.Id()));

    const auto signIn = portal.WaitForRequest("/login.html", 30s);
    ASSERT_TRUE(signIn.has_value()) << "the sign-in page was never requested; client output:\n" << install->Output();
    EXPECT_EQ(signIn->QueryValue("game"), "varnholt");
    // The picture is on screen before the web engine starts: the timeline says in which order.
    const std::string output = install->Output();
    ASSERT_NE(output.find("window mapped: Varnholt"), std::string::npos) << output;
    ASSERT_NE(output.find("web context created"), std::string::npos) << output;
    EXPECT_LT(output.find("window mapped: Varnholt"), output.find("web context created")) << output;

    // The page shows inside the launcher at the sign-in view's place: the gold of the
    // sign-in button, off its text, where the layout puts it.
    EXPECT_TRUE(SignIn().WaitUntilShown(e2e::ArtifactPath("LauncherSmoke.png")));
    // Once the page has painted, the loading indication over the panel goes.
    e2e::WaitUntil([&] { return install->Output().find("first page painted") != std::string::npos; }, 30s);
    EXPECT_NE(install->Output().find("first page painted"), std::string::npos) << install->Output();

    // Until it ends, no other window may show up: closing the launcher means cancel.
    const auto status = install->CloseAndWaitForExit(display, launcher.Id(), 60s, [&] {
        for (const auto& name : OtherClientWindows(launcher.Id())) {
            ADD_FAILURE() << "window '" << name << "' opened after closing the launcher";
        }
    });
    ASSERT_TRUE(status.has_value()) << "the client did not exit; output:\n" << install->Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << "\n" << install->Output();
    EXPECT_EQ(portal.CountRequests("/game/"), 0u);
    EXPECT_EQ(portal.CountRequests("/login"), 0u);
    EXPECT_TRUE(install->ExternalGameClientCalls().Calls().empty());
    EXPECT_TRUE(install->BrowserCalls().Calls().empty());
}

}  // namespace
