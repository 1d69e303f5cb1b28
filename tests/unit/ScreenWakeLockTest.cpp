/*
 * Checks when the game window's web view may hold screen wake locks. RunIntoGamePage runs two
 * callbacks in turn: the first sees the sign-in scene, and the second gets the game window and its
 * view once the game page is reached. In the address table, the http and https pages are allowed a
 * lock, while about:blank and the file address are refused. Minimising releases every lock the
 * view holds, and a window hidden in the tray refuses new ones until it is shown again.
 */
#include "LauncherScene.h"

namespace {

using platform::PermissionDecision;
using platform::headless::HeadlessWebView;
using platform::headless::HeadlessWindow;

// Both tests start from this entry address, which carries a server_id, and RunIntoGamePage loads
// it before the game window takes over.
const std::string kEntry = "http://portal/game/play.html?server_id=S1";

class ScreenWakeLockTest : public LauncherFixture {};

// The sign-in page keeps no screen on; the game's web page may, and only a web page.
TEST_F(ScreenWakeLockTest, OnlyTheGameWindowsWebPageKeepsTheScreenOn) {
    const struct {
        const char* address;
        PermissionDecision decision;
    } cases[] = {
        {"https://s12.varnholt.example/play?server=12", PermissionDecision::Allow},
        {"http://127.0.0.1:8080/game/play.html", PermissionDecision::Allow},
        {"about:blank", PermissionDecision::Deny},
        {"file:///home/player/game.html", PermissionDecision::Deny},
    };
    // The sign-in scene's request is refused and leaves the held count at zero. Only the second
    // callback runs inside the game window.
    RunIntoGamePage(kEntry,
        [](LauncherScene& scene) {
            EXPECT_EQ(scene.view.RequestScreenWakeLock(), PermissionDecision::Deny);
            EXPECT_EQ(scene.view.HeldScreenWakeLocks(), 0);
        },
        [&](HeadlessWindow&, HeadlessWebView& view) {
            for (const auto& c : cases) {
                SCOPED_TRACE(c.address);
                ASSERT_TRUE(view.RequestNavigation(c.address));
                view.FinishLoad();
                EXPECT_EQ(view.RequestScreenWakeLock(), c.decision);
                // Each navigation starts from zero held locks, so an allowed address after another
                // allowed one still shows 1, not 2.
                EXPECT_EQ(view.HeldScreenWakeLocks(), c.decision == PermissionDecision::Allow ? 1 : 0);
            }
        });
}

// Minimised, into the tray or not, the game holds no lock; hidden in the tray it gets none,
// and shown again it may ask anew.
TEST_F(ScreenWakeLockTest, MinimisingEndsTheLocksAndTheTrayRefusesThem) {
    RunIntoGamePage(kEntry, [](LauncherScene&) {},
            [&](HeadlessWindow& window, HeadlessWebView& view) {
                ASSERT_EQ(view.RequestScreenWakeLock(), PermissionDecision::Allow);
                ASSERT_EQ(view.RequestScreenWakeLock(), PermissionDecision::Allow);
                // Two grants are counted separately, so minimising has to release both of them.
                ASSERT_EQ(view.HeldScreenWakeLocks(), 2);

                window.ShowWindow(platform::ShowCommand::Minimize);
                ASSERT_FALSE(window.IsVisible()) << "in the tray";
                EXPECT_EQ(view.HeldScreenWakeLocks(), 0);
                EXPECT_EQ(view.RequestScreenWakeLock(), PermissionDecision::Deny);

                EXPECT_TRUE(Ui().ActivateTrayIcon(platform::kApplicationIconId));
                EXPECT_EQ(view.RequestScreenWakeLock(), PermissionDecision::Allow);

                // With the tray off, minimising leaves an ordinary visible minimised window, and
                // the lock granted after the tray activation is still dropped.
                Ui().SetTrayShown(false);
                window.ShowWindow(platform::ShowCommand::Minimize);
                ASSERT_TRUE(window.IsVisible()) << "no tray: an ordinary minimised window";
                EXPECT_EQ(view.HeldScreenWakeLocks(), 0);
            });
}

}  // namespace
