// The launcher's invisible caption keeps its close button: the plaque in the artwork's top
// right corner. A click there ends the client as the window manager's close does.
#include <gtest/gtest.h>

#include "Artifacts.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "FrameActions.h"
#include "PortalServer.h"
#include "ScreenLayout.h"

using namespace std::chrono_literals;
namespace layout = e2e::layout;

namespace {

bool IsGold(const e2e::Rgb& color) { return color.r > 170 && color.g > 120 && color.b < 130; }

TEST(LauncherCloseSpot, AClickOnTheCornerPlaqueEndsTheClientWithoutAGameWindow) {
    demo_portal::PortalServer portal({e2e::DemoPortalRoot()});
    portal.Start();
    e2e::DisplaySession display;
    e2e::ClientInstall install({.configLines = {"page=" + portal.Url("/login.html?game=varnholt")}});
    install.Start(display);
    const auto launcher = display.WaitForWindow("^Varnholt$", 60s);
    ASSERT_TRUE(launcher.has_value()) << install.Output();
    const auto geometry = display.Geometry(*launcher);
    ASSERT_TRUE(geometry.has_value());
    const layout::Point topLeft{geometry->x, geometry->y};
    // Signed-in pages come up in the panel: the launcher is fully there.
    const auto button = layout::OnScreen(topLeft, {layout::kLoginButton.x - 60, layout::kLoginButton.y - 8});
    const auto shot = display.WaitForPixel(button.x, button.y, IsGold, e2e::ArtifactPath("LauncherCloseSpot.png"));
    ASSERT_TRUE(shot && IsGold(shot->Pixel(button.x, button.y))) << install.Output();

    const e2e::FrameActions actions(display);
    ASSERT_TRUE(actions.MovePointer({geometry->x + 992, geometry->y + 30}));
    ASSERT_TRUE(actions.Click());
    const auto status = install.WaitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "the client is still running; " << install.Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << install.Output();
    EXPECT_TRUE(display.Windows("^Varnholt").empty()) << "a window stayed or the game window opened";
    EXPECT_EQ(portal.CountRequests("/game"), 0u);
}

}  // namespace
