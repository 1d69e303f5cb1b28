// The game's notifications on a desktop with a notification service: the game's own page gets
// them on a click of the player's, and sound started in the same click plays; a frame of
// another origin and the sign-in page are refused. A notification the page shows from the
// tray reaches the desktop's service, and a click on it brings the game window back.
#include <algorithm>

#include "FrameActions.h"
#include "GameWindowFixture.h"
#include "NotificationService.h"
#include "TempDirectory.h"

namespace game_window_test {
namespace {

// The test's own pages, which the portal serves in place of the demo's, from both of its
// origins: a base of the fixture's, so that the folder is there before the portal and outlasts it.
struct OwnPages {
    e2e::TempDirectory pages{"notifications"};
};

constexpr const char* kReport =
    "function report(what){return fetch('/log?'+what,{cache:'no-store'}).catch(function(){});}";

// Where the player clicks: the game page's left half asks, its right half is the frame.
constexpr e2e::Rgb kSignInColour{122, 47, 176};
constexpr e2e::Rgb kGameColour{29, 91, 79};
constexpr e2e::Rgb kFrameColour{138, 109, 31};

std::string Css(const e2e::Rgb& colour) {
    return "rgb(" + std::to_string(colour.r) + "," + std::to_string(colour.g) + "," + std::to_string(colour.b) + ")";
}

class GameNotifications : protected OwnPages, public GameWindow {
protected:
    GameNotifications() : GameWindow(pages.Path()) { clientArguments = {"--verbose"}; }

    void TearDown() override {
        // The client goes before the desktop's parts it used.
        install.reset();
        GameWindow::TearDown();
    }

    void WritePages() {
        // A sign-in page that asks on a click, then goes on to the game, as a portal would.
        pages.WriteFile("signin.html",
                        "<!doctype html><html><head><meta charset=utf-8><title>sign in</title></head>"
                        "<body style='margin:0;height:100vh;background:" + Css(kSignInColour) + "'><script>" + kReport +
                            "report('signin=loaded');document.body.onclick=function(){"
                            "Notification.requestPermission().then(function(answer){"
                            "report('signin_answer='+answer).then(function(){location.href='/game.html?play.htm';});});};"
                            "</script></body></html>");
        // The game: a click asks for notifications and starts the game's sound; hidden in the
        // tray once allowed, it says from a timer that the troops are back.
        pages.WriteFile(
            "game.html",
            "<!doctype html><html><head><meta charset=utf-8><title>Varnholt - notifications</title><style>"
            "html,body{margin:0;height:100%;background:" + Css(kGameColour) + "}"
            "#ask{position:fixed;left:0;top:0;width:50%;height:100%}"
            "iframe{position:fixed;right:0;top:0;width:50%;height:100%;border:0}</style></head><body>"
            "<div id=ask></div><iframe src='" + portal.FrameUrl("/frame.html") + "'></iframe><script>" + kReport +
                "report('game=loaded&permission='+Notification.permission);"
                "document.getElementById('ask').onclick=function(){"
                "Notification.requestPermission().then(function(answer){report('game_answer='+answer);});"
                "var sound=new AudioContext(),told=false;"
                "function tell(){if(!told){told=true;report('sound='+sound.state);}}"
                "sound.resume().then(tell);setTimeout(tell,3000);};"
                "document.addEventListener('visibilitychange',function(){"
                "if(document.visibilityState!=='hidden'||Notification.permission!=='granted')return;"
                "report('hidden=1');setTimeout(function(){"
                "var note=new Notification('Troops ready',{body:'Your army is back at the fortress'});"
                "note.onshow=function(){report('notification=shown');};"
                "note.onerror=function(){report('notification=error');};"
                "note.onclick=function(){report('notification=clicked');};},500);});"
                "</script></body></html>");
        // The frame, from the portal's second origin: it asks on a click too.
        pages.WriteFile("frame.html",
                        "<!doctype html><html><body style='margin:0;height:100vh;background:" + Css(kFrameColour) +
                            "'><script>" + kReport +
                            "document.body.onclick=function(){Notification.requestPermission().then(function(answer){"
                            "report('frame_answer='+answer);});};</script></body></html>");
    }

    // The first value the page reported under this key, from either origin, waiting for it.
    std::optional<std::string> WaitForValue(const std::string& key, std::chrono::milliseconds timeout = 60s) const {
        std::optional<std::string> value;
        e2e::WaitUntil(
            [&] {
                for (const auto& record : portal.RequestsTo("/log")) {
                    if ((value = record.QueryValue(key))) return true;
                }
                return false;
            },
            timeout);
        return value;
    }

    // Clicks at the point until the page has reported under the key: a page paints and takes
    // clicks a while after it loaded. The value first reported.
    std::optional<std::string> ClickUntilReported(e2e::ScreenPoint point, const std::string& key) {
        std::optional<std::string> value;
        e2e::WaitUntil(
            [&] {
                display.ClickAt(point);
                value = WaitForValue(key, 3s);
                return value.has_value();
            },
            60s);
        return value;
    }

    e2e::ScreenPoint InGamePage(layout::Point inPage) const {
        return {area.x + layout::kGameWebViewOrigin.x + inPage.x, area.y + layout::kGameWebViewOrigin.y + inPage.y};
    }

    bool WaitForMaximised(std::chrono::milliseconds timeout = 60s) const {
        return e2e::WaitUntil(
            [&] {
                const auto window = display.Geometry(game);
                return window && window->x == 0 && window->y == 0 && window->width == display.Width() &&
                       actions.IsViewable(game) && actions.HasNetWmState(game, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                       !actions.HasNetWmState(game, "_NET_WM_STATE_HIDDEN");
            },
            timeout);
    }

    e2e::FrameActions actions{display};
    std::unique_ptr<e2e::TrayHost> tray;
    std::unique_ptr<e2e::NotificationService> notifications;
};

TEST_F(GameNotifications, TheGamesOwnPageNotifiesFromTheTrayAndAClickBringsTheWindowBack) {
    bus = std::make_unique<e2e::SessionBus>();
    notifications = std::make_unique<e2e::NotificationService>(display, *bus);
    tray = std::make_unique<e2e::TrayHost>(display);
    ASSERT_TRUE(tray->WaitUntilShown()) << "trayer did not show its panel:\n" << tray->Log();
    WritePages();

    // The sign-in page is refused.
    ASSERT_NO_FATAL_FAILURE(StartLauncher("page=" + portal.Url("/signin.html")));
    ASSERT_TRUE(WaitForValue("signin").has_value()) << Diagnostics();
    const auto signInPoint = launcher.PageOnScreen({341, 175});
    ASSERT_TRUE(display.WaitForPixel(signInPoint.x, signInPoint.y, [](const e2e::Rgb& c) { return c.Near(kSignInColour, 8); },
                                     e2e::ArtifactPath(Name() + "-signin.png"), 60s))
        << Diagnostics();
    EXPECT_EQ(ClickUntilReported(signInPoint, "signin_answer"), "denied") << Diagnostics();

    // The game's own page is allowed, and its sound plays in the click that asked.
    WaitForGameWindow();
    ASSERT_TRUE(WaitForValue("game").has_value()) << Diagnostics();
    ASSERT_TRUE(WaitForMaximised()) << Evidence("game");
    area = display.Geometry(game).value_or(area);
    const auto askPoint = InGamePage({area.width / 4, area.height / 2});
    const auto framePoint = InGamePage({area.width * 3 / 4, area.height / 2});
    ASSERT_TRUE(display.WaitForPixel(framePoint.x, framePoint.y, [](const e2e::Rgb& c) { return c.Near(kFrameColour, 8); },
                                     e2e::ArtifactPath(Name() + "-game.png"), 60s))
        << Diagnostics();
    EXPECT_EQ(ClickUntilReported(askPoint, "game_answer"), "granted") << Diagnostics();
    EXPECT_EQ(WaitForValue("sound"), "running") << "the click that asked for notifications started no sound; "
                                                << Diagnostics();

    // A frame of another origin is refused, click or not.
    EXPECT_EQ(ClickUntilReported(framePoint, "frame_answer"), "denied") << Diagnostics();
    EXPECT_TRUE(notifications->Shown().empty()) << notifications->Log();

    // Hidden in the tray, the game says that its troops are back.
    ASSERT_TRUE(actions.GlidePointer(e2e::caption::kMinimise.Centre(area)) && display.Click());
    ASSERT_TRUE(display.WaitForWindowGone(game, 60s)) << Evidence("minimised");
    const auto shown = notifications->WaitForNotification(1, 60s);
    ASSERT_TRUE(shown.has_value()) << notifications->Log() << Diagnostics();
    EXPECT_EQ(shown->summary, "Troops ready");
    EXPECT_EQ(shown->body, "Your army is back at the fortress");
    // The desktop knows whose it is: the product's name, and the client's desktop entry.
    EXPECT_EQ(shown->application, "Varnholt");
    EXPECT_EQ(shown->desktopEntry, "example.varnholt.Client");
    EXPECT_NE(std::find(shown->actions.begin(), shown->actions.end(), "default"), shown->actions.end());
    EXPECT_EQ(WaitForValue("notification"), "shown") << Diagnostics();

    // The player clicks it: the game window is back, maximised and in front.
    ASSERT_TRUE(notifications->Click(shown->id)) << notifications->Log();
    EXPECT_TRUE(WaitForMaximised()) << "the notification did not bring the game back; " << Evidence("clicked");
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            for (const auto& record : LogsWith("notification")) {
                if (record.QueryValue("notification") == "clicked") return true;
            }
            return false;
        },
        60s))
        << "the page did not hear the click; " << Diagnostics();
    EXPECT_EQ(notifications->Shown().size(), 1u) << notifications->Log();
}

}  // namespace
}  // namespace game_window_test
