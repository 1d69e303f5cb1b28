// Full screen in the game window on a real display: the game's own button and F11 give the
// page the whole screen, without caption, frame or border; Escape and F11 bring back the
// maximised skinned window as it was, caption buttons and tray working.
#include <gtest/gtest.h>

#include <algorithm>

#include "ChildProcess.h"
#include "GameWindowFixture.h"

using namespace game_window_test;

namespace {

// The "全屏" button in play.html's header, in page coordinates.
constexpr layout::Point kFullScreenButton{420, 22};

// The game page's slate header, a few pixels below the page's top.
bool IsPageHeader(const e2e::Rgb& color) { return color.Near({28, 32, 45}, 10); }
// The caption band drawn from the frame's template, at the caption's middle height.
bool IsCaptionBand(const e2e::Rgb& color) { return color.Near({28, 24, 21}, 3); }
// The frame's edges, left, right and bottom.
bool IsFrameEdge(const e2e::Rgb& color) { return color.Near({11, 9, 8}, 2); }

class GameWindowFullScreen : public GameWindow {
protected:
    void SetUp() override {
        GameWindow::SetUp();
        // The tray first: the client's icon falls back to it when it starts.
        tray = std::make_unique<e2e::TrayHost>(display);
        ASSERT_TRUE(tray->WaitUntilShown()) << "trayer did not show its panel:\n" << tray->Log();
    }
    // The client goes before the tray that holds its icon.
    void TearDown() override { install.reset(); }

    void EnterGameAndWaitForIt() {
        EnterGameAt("/game/play.html");
        ASSERT_TRUE(WaitForPageReport(1).has_value()) << Diagnostics();
        ASSERT_TRUE(WaitForSkinnedWindow("game")) << Diagnostics();
    }

    e2e::WindowGeometry Window() const { return display.Geometry(game).value_or(e2e::WindowGeometry{}); }

    std::string DescribeWindow() const {
        const auto window = Window();
        std::string states;
        for (const auto& atom : actions.NetWmState(game)) states += " " + atom;
        return std::to_string(window.width) + "x" + std::to_string(window.height) + "+" + std::to_string(window.x) +
               "+" + std::to_string(window.y) + ", _NET_WM_STATE:" + states;
    }

    bool CoversTheScreen() const {
        const auto window = Window();
        return window.x == 0 && window.y == 0 && window.width == display.Width() && window.height == display.Height() &&
               actions.IsViewable(game);
    }

    // The middles of the screen's left, right and bottom edges, where the frame has its edges.
    std::vector<e2e::Rgb> ScreenEdges(const e2e::ScreenImage& image) const {
        const int width = display.Width();
        const int height = display.Height();
        return {image.Pixel(0, height / 2), image.Pixel(width - 1, height / 2), image.Pixel(width / 2, height - 1)};
    }

    // The window manager holds the window full screen, and the page's header is at the top
    // of the screen where the caption band was: nothing of the frame is left.
    ::testing::AssertionResult WaitForFullScreen(const std::string& tag) {
        const auto shot = e2e::ArtifactPath(Name() + "-" + tag + ".png");
        const bool held = e2e::WaitUntil(
            [&] { return CoversTheScreen() && actions.HasNetWmState(game, "_NET_WM_STATE_FULLSCREEN"); }, 30s);
        const auto pageOnTop = [&](const e2e::ScreenImage& image) {
            const auto edges = ScreenEdges(image);
            return IsPageHeader(image.Pixel(0, 6)) && IsPageHeader(image.Pixel(display.Width() / 2, 6)) &&
                   !IsCaptionBand(image.Pixel(display.Width() / 2, 20)) &&
                   std::none_of(edges.begin(), edges.end(), IsFrameEdge);
        };
        const auto screen = display.WaitForScreen(pageOnTop, shot);
        if (held && screen && pageOnTop(*screen)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not full screen (" << DescribeWindow() << "); see " << shot << "; "
                                             << Diagnostics();
    }

    // Maximised and out of full screen, with the caption band above the page.
    ::testing::AssertionResult WaitForSkinnedWindow(const std::string& tag) {
        const auto shot = e2e::ArtifactPath(Name() + "-" + tag + ".png");
        const bool held = e2e::WaitUntil(
            [&] {
                return CoversTheScreen() && actions.HasNetWmState(game, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                       !actions.HasNetWmState(game, "_NET_WM_STATE_FULLSCREEN");
            },
            30s);
        const auto captionOnTop = [&](const e2e::ScreenImage& image) {
            const auto edges = ScreenEdges(image);
            return IsCaptionBand(image.Pixel(display.Width() / 2, 20)) &&
                   IsPageHeader(image.Pixel(layout::kGameWebViewOrigin.x + 700, layout::kGameWebViewOrigin.y + 6)) &&
                   std::all_of(edges.begin(), edges.end(), IsFrameEdge);
        };
        const auto screen = display.WaitForScreen(captionOnTop, shot);
        if (held && screen && captionOnTop(*screen)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "not the maximised skinned window (" << DescribeWindow() << "); see "
                                             << shot << "; " << Diagnostics();
    }

    // Presses the game's "全屏" and waits for the page to say it is in full screen.
    void PressTheGamesFullScreenButton() {
        ClickInGamePage(kFullScreenButton);
        ASSERT_TRUE(WaitForFullScreenReport("on")) << Diagnostics();
    }

    // The page's next report of its full screen says this.
    bool WaitForFullScreenReport(const std::string& state) {
        const auto report = WaitForLog("fullscreen", ++fullScreenReports, 30s);
        return report && report->QueryValue("fullscreen") == state;
    }

    void PressKey(const std::string& key) {
        ASSERT_TRUE(display.Activate(game));
        ASSERT_TRUE(display.Key(key));
    }

    // Opens the tray icon's menu and picks "显示", its first item.
    void PickShowInTheTrayMenu() {
        const auto icon = actions.WaitForTrayIcon(30s);
        ASSERT_TRUE(icon.has_value()) << "no tray icon; " << Evidence("tray");
        ASSERT_TRUE(actions.GlidePointer({icon->x + icon->width / 2, icon->y + icon->height / 2}));
        ASSERT_TRUE(display.Click(3));
        const auto menu = actions.WaitForPopupMenu(30s);
        ASSERT_TRUE(menu.has_value()) << "the tray menu did not open; " << Evidence("tray-menu");
        ASSERT_TRUE(actions.PickMenuItem(*menu, 1, 30s)) << "显示; " << Evidence("tray-menu");
    }

    void MinimiseIntoTheTray() {
        ASSERT_TRUE(display.WaitForWindowGone(game, 30s)) << DescribeWindow() << "; " << Evidence("minimised");
    }

    e2e::FrameActions actions{display};
    std::unique_ptr<e2e::TrayHost> tray;
    size_t fullScreenReports = 0;
};

TEST_F(GameWindowFullScreen, TheGamesButtonGivesThePageTheScreenUntilEscapeOrF11) {
    ASSERT_NO_FATAL_FAILURE(EnterGameAndWaitForIt());
    for (const char* key : {"Escape", "F11"}) {
        SCOPED_TRACE(key);
        ASSERT_NO_FATAL_FAILURE(PressTheGamesFullScreenButton());
        EXPECT_TRUE(WaitForFullScreen("full-screen-" + std::string(key)));

        ASSERT_NO_FATAL_FAILURE(PressKey(key));
        EXPECT_TRUE(WaitForFullScreenReport("off")) << "the page stays in full screen; " << Diagnostics();
        EXPECT_TRUE(WaitForSkinnedWindow("after-" + std::string(key)));
    }

    // The frame works as before: its minimise hides the window into the tray, whose "显示"
    // brings it back maximised and skinned.
    ASSERT_TRUE(display.ClickAt(caption::kMinimise.Centre(Window())));
    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());
    ASSERT_NO_FATAL_FAILURE(PickShowInTheTrayMenu());
    EXPECT_TRUE(WaitForSkinnedWindow("shown-again"));
    EXPECT_EQ(PageReports().size(), 1u) << "the page was loaded again";
}

// F11 is the player's full screen: the window's alone, so Escape stays the game's.
TEST_F(GameWindowFullScreen, F11GivesThePageTheScreenAndTakesItBackWhileEscapeStaysTheGames) {
    ASSERT_NO_FATAL_FAILURE(StartLauncher(SignInPageSetting()));
    ASSERT_TRUE(WaitForSignInPainted()) << Diagnostics();
    // The launcher has no full screen, and F11 does not close it either: the entry after it
    // still works.
    ASSERT_TRUE(display.Activate(launcher.Id()));
    ASSERT_TRUE(display.Key("F11"));
    ASSERT_TRUE(SignIn().Enter(e2e::Entry::QuickEnter));
    ASSERT_TRUE(display.WaitForWindowGone(launcher.Id(), 30s)) << Diagnostics();
    ASSERT_NO_FATAL_FAILURE(WaitForGameWindow());
    ASSERT_TRUE(WaitForPageReport(1).has_value()) << Diagnostics();
    ASSERT_TRUE(WaitForSkinnedWindow("game"));

    ClickInGamePage({area.width / 3, area.height / 2});
    ASSERT_NO_FATAL_FAILURE(PressKey("F11"));
    EXPECT_TRUE(WaitForFullScreen("full-screen"));
    ASSERT_NO_FATAL_FAILURE(PressKey("Escape"));
    const auto escape = WaitForLog("key", 1, 30s);
    ASSERT_TRUE(escape.has_value()) << "the page did not get Escape; " << Diagnostics();
    EXPECT_EQ(escape->QueryValue("key"), "Escape");
    EXPECT_TRUE(WaitForFullScreen("after-escape"));

    ASSERT_NO_FATAL_FAILURE(PressKey("F11"));
    EXPECT_TRUE(WaitForSkinnedWindow("after-F11"));
    EXPECT_TRUE(LogsWith("fullscreen").empty()) << "the page's element went full screen";
}

// A minimise from outside (the taskbar, a window manager's key) in full screen leaves it:
// the tray brings back the skinned window, as after any minimise.
TEST_F(GameWindowFullScreen, MinimisingInFullScreenLeavesItAndTheTrayShowsTheSkinnedWindow) {
    ASSERT_NO_FATAL_FAILURE(EnterGameAndWaitForIt());
    ASSERT_NO_FATAL_FAILURE(PressTheGamesFullScreenButton());
    ASSERT_TRUE(WaitForFullScreen("full-screen"));

    ASSERT_TRUE(e2e::ChildProcess::Run({"xdotool", "windowminimize", std::to_string(game)}, display.ClientEnvironment())
                    .Ok());
    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());
    ASSERT_NO_FATAL_FAILURE(PickShowInTheTrayMenu());
    EXPECT_TRUE(WaitForSkinnedWindow("shown-again"));
    // A hidden page does not render, so it tells of its change once it shows again.
    EXPECT_TRUE(WaitForFullScreenReport("off")) << "the page stays in full screen; " << Diagnostics();
}

// The engine forgets a dead page's full screen without a word: the window must not stay in it.
TEST_F(GameWindowFullScreen, AWebProcessDyingInFullScreenGivesBackTheSkinnedWindow) {
    ASSERT_NO_FATAL_FAILURE(EnterGameAndWaitForIt());
    ASSERT_NO_FATAL_FAILURE(PressTheGamesFullScreenButton());
    ASSERT_TRUE(WaitForFullScreen("full-screen"));
    ASSERT_GT(KillWebProcesses(install->Pid()), 0u) << "no web process found";
    ASSERT_TRUE(WaitForPageReport(2).has_value()) << "the game page did not come back; " << Diagnostics();
    EXPECT_TRUE(WaitForSkinnedWindow("after-crash"));
}

}  // namespace
