// The launcher's invisible caption keeps its close button: the plaque in the artwork's top
// right corner. A click there ends the client as the window manager's close does.
#include <gtest/gtest.h>

#include "Artifacts.h"
#include "ClientFixture.h"

using namespace std::chrono_literals;

namespace {

class LauncherCloseSpot : public e2e::ClientFixture {};

TEST_F(LauncherCloseSpot, AClickOnTheCornerPlaqueEndsTheClientWithoutAGameWindow) {
    ASSERT_NO_FATAL_FAILURE(StartClient({SignInPageSetting()}));
    // Signed-in pages come up in the panel: the launcher is fully there.
    ASSERT_TRUE(SignIn().WaitUntilShown(e2e::ArtifactPath("LauncherCloseSpot.png"))) << install->Output();

    ASSERT_TRUE(display.ClickAt(launcher.OnScreen({992, 30})));
    const auto status = install->WaitForExit(30s);
    ASSERT_TRUE(status.has_value()) << "the client is still running; " << install->Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << install->Output();
    EXPECT_TRUE(display.Windows("^Varnholt").empty()) << "a window stayed or the game window opened";
    EXPECT_EQ(portal.CountRequests("/game"), 0u);
}

}  // namespace
