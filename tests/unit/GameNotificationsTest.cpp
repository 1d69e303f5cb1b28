#include "LauncherScene.h"

namespace {

using platform::PermissionDecision;
using platform::headless::HeadlessWebView;
using platform::headless::HeadlessWindow;

const std::string kEntry = "http://portal/game/play.html?server_id=S1";

// The client from the sign-in page into the game window, where `inGame` acts on its page.
class GameNotificationsTest : public LauncherFixture {
protected:
    void RunGame(const std::function<void(LauncherScene&)>& onSignInPage,
                 const std::function<void(HeadlessWindow&, HeadlessWebView&)>& inGame) {
        RunClient(
            [&](LauncherScene& scene) {
                scene.LoadStartPage();
                onSignInPage(scene);
                EXPECT_FALSE(scene.view.RequestNavigation(kEntry)) << "handed to the game window";
            },
            [&](HeadlessWindow& window) {
                ASSERT_NE(window.WebViewAt(0), nullptr);
                HeadlessWebView& view = *window.WebViewAt(0);
                view.FinishLoad();
                inGame(window, view);
            });
    }
};

// The sign-in page may not notify; the game's page may, without a question, and a click on its
// notification brings the window back from the tray maximised and in front.
TEST_F(GameNotificationsTest, OnlyTheGamesPageNotifiesAndItsClickBringsTheWindowBack) {
    RunGame(
        [&](LauncherScene& scene) {
            EXPECT_EQ(scene.view.AskForNotifications(), PermissionDecision::Deny);
            EXPECT_FALSE(scene.view.ShowNotification());
        },
        [&](HeadlessWindow& window, HeadlessWebView& view) {
            EXPECT_EQ(view.AskForNotifications(), PermissionDecision::Allow);
            EXPECT_TRUE(Ui().MessageBoxes().empty()) << "granted without a question";
            // Restored by the player, then minimised into the tray.
            window.ShowWindow(platform::ShowCommand::Restore);
            window.ShowWindow(platform::ShowCommand::Minimize);
            ASSERT_FALSE(window.IsVisible());
            ASSERT_TRUE(view.ShowNotification());
            const int foregroundBefore = window.ForegroundCount();
            EXPECT_TRUE(view.ClickNotification());
            EXPECT_TRUE(window.IsVisible() && window.IsMaximized());
            EXPECT_GT(window.ForegroundCount(), foregroundBefore);
        });
}

// Whatever web page the game's top document is, it may notify; what is no web page may not.
TEST_F(GameNotificationsTest, OnlyWebPagesOfTheGameWindowMayNotify) {
    const struct {
        const char* address;
        PermissionDecision decision;
    } cases[] = {
        {"https://s12.varnholt.example/play?server=12", PermissionDecision::Allow},
        {"http://127.0.0.1:8080/game/play.html", PermissionDecision::Allow},
        {"about:blank", PermissionDecision::Deny},
        {"file:///home/player/game.html", PermissionDecision::Deny},
        {"data:text/html,<script>Notification.requestPermission()</script>", PermissionDecision::Deny},
    };
    RunGame([](LauncherScene&) {},
            [&](HeadlessWindow&, HeadlessWebView& view) {
                for (const auto& c : cases) {
                    SCOPED_TRACE(c.address);
                    ASSERT_TRUE(view.RequestNavigation(c.address));
                    view.FinishLoad();
                    EXPECT_EQ(view.AskForNotifications(), c.decision);
                    EXPECT_EQ(view.ShowNotification(), c.decision == PermissionDecision::Allow);
                }
            });
}

}  // namespace
