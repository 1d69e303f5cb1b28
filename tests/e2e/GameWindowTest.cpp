// The game window as a player meets it after the launcher's hand-off: the client's version
// for the page, the title, cache clearing, a dying web process, keys, and a page that tries
// to break the client. Closing is in GameWindowClosingTest.cpp.
#include <gtest/gtest.h>

#include <cstdio>

#include "GameWindowFixture.h"

using namespace game_window_test;

namespace {

TEST_F(GameWindow, ThePageAndItsFrameReadTheVersionOnEveryLoad) {
    EnterGame();
    for (size_t load = 1; load <= 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        const auto page = WaitForPageReport(load);
        ASSERT_TRUE(page.has_value()) << Diagnostics();
        EXPECT_EQ(page->QueryValue("page_version"), "1.0.0.1");
        const auto frame = WaitForFrameReport(load);
        ASSERT_TRUE(frame.has_value()) << Diagnostics();
        EXPECT_EQ(frame->QueryValue("frame_version"), "1.0.0.1");
        EXPECT_EQ(frame->QueryValue("origin"), "http://127.0.0.1:" + std::to_string(portal.FramePort()));
        if (load == 1) ClickCaptionButton(caption::kReload);
    }
}

TEST_F(GameWindow, TheTitleFollowsThePage) {
    EnterGame();
    ASSERT_TRUE(WaitForPageReport(1).has_value()) << Diagnostics();
    EXPECT_TRUE(WaitForTitle(kGameTitle)) << display.WindowName(game);

    // A page without a title leaves the caption without one.
    ASSERT_TRUE(WaitForGamePainted(Name() + "-game.png")) << "see " << e2e::ArtifactPath(Name() + "-game.png");
    ClickInGamePage(kNoticeLink);
    ASSERT_TRUE(WaitForLog("notice", 1, 30s).has_value()) << Diagnostics();
    EXPECT_TRUE(WaitForTitle("")) << "'" << display.WindowName(game) << "'";
    EXPECT_TRUE(GameWindowShown());
    display.Screenshot(e2e::ArtifactPath(Name() + "-untitled.png"));

    // "刷新" goes back to the game address, and its title comes back with it.
    ClickCaptionButton(caption::kReload);
    const auto again = WaitForPageReport(2);
    ASSERT_TRUE(again.has_value()) << Diagnostics();
    EXPECT_TRUE(WaitForTitle(kGameTitle)) << display.WindowName(game);
}

TEST_F(GameWindow, ClearingTheCacheKeepsTheCookiesAndThePagesStorage) {
    EnterGame(e2e::Entry::SignIn);
    const auto first = WaitForPageReport(1);
    ASSERT_TRUE(first.has_value()) << Diagnostics();
    EXPECT_EQ(first->QueryValue("storage"), "absent");
    EXPECT_EQ(first->QueryValue("signed_in"), "true");
    const size_t crestFetches = portal.CountRequests("/img/crest.svg");
    ASSERT_GE(crestFetches, 1u) << Diagnostics();

    // Loaded again, the page finds its storage and takes its picture from the cache.
    ClickCaptionButton(caption::kReload);
    const auto cached = WaitForPageReport(2);
    ASSERT_TRUE(cached.has_value()) << Diagnostics();
    EXPECT_EQ(cached->QueryValue("storage"), "present");
    EXPECT_EQ(portal.CountRequests("/img/crest.svg"), crestFetches) << Diagnostics();

    // "No" clears nothing.
    ClickCaptionButton(caption::kClearCache);
    ASSERT_TRUE(Answer("清理提示", "alt+n")) << "no cache question; " << Diagnostics();
    const auto thirdLoad = std::filesystem::file_time_type::clock::now();
    ClickCaptionButton(caption::kReload);
    const auto kept = WaitForPageReport(3);
    ASSERT_TRUE(kept.has_value()) << Diagnostics();
    EXPECT_EQ(kept->QueryValue("storage"), "present");
    EXPECT_EQ(portal.CountRequests("/img/crest.svg"), crestFetches) << Diagnostics();
    EXPECT_TRUE(display.Windows("^orvex-client$").empty()) << "a completion message after answering No";

    // "Yes" clears the cache, not the page's storage, and says when it is done.
    ASSERT_TRUE(WaitForCacheWrittenSince(thirdLoad)) << Diagnostics();
    ClickCaptionButton(caption::kClearCache);
    ASSERT_TRUE(Answer("清理提示", "alt+y")) << Diagnostics();
    ASSERT_TRUE(Answer("orvex-client", "Return")) << "no completion message; " << Diagnostics();
    const size_t gamePageFetches = portal.CountRequests("/game/play.html");
    ClickCaptionButton(caption::kReload);
    const auto cleared = WaitForPageReport(4);
    ASSERT_TRUE(cleared.has_value()) << Diagnostics();
    EXPECT_EQ(cleared->QueryValue("storage"), "present");
    EXPECT_GT(portal.CountRequests("/img/crest.svg"), crestFetches) << Diagnostics();
    // The cookie stayed: the game page went out with it and the portal still knows the player.
    EXPECT_EQ(cleared->QueryValue("signed_in"), "true");
    ASSERT_GT(portal.CountRequests("/game/play.html"), gamePageFetches) << Diagnostics();
    const auto page = portal.RequestsTo("/game/play.html").back();
    EXPECT_TRUE(page.HasCookie("varnholt_session")) << "cookie header: " << page.cookie;
    EXPECT_TRUE(install->Running());
}

TEST_F(GameWindow, AKilledWebProcessBringsTheGamePageBack) {
    EnterGame();
    ASSERT_TRUE(WaitForPageReport(1).has_value()) << Diagnostics();
    ASSERT_TRUE(WaitForGamePainted(Name() + "-before.png"));

    // The page is loaded anew: it runs and reports again (its document may come from the
    // HTTP cache, so the portal need not see the page itself again).
    ASSERT_GT(KillWebProcesses(install->Pid()), 0u) << "no web process found";
    const auto again = WaitForPageReport(2);
    ASSERT_TRUE(again.has_value()) << "the game page did not come back; " << Diagnostics();
    EXPECT_EQ(again->QueryValue("page_version"), "1.0.0.1");
    EXPECT_EQ(again->QueryValue("storage"), "present");
    EXPECT_TRUE(WaitForGamePainted(Name() + ".png")) << "see " << e2e::ArtifactPath(Name() + ".png");
    EXPECT_TRUE(WaitForTitle(kGameTitle));
    EXPECT_TRUE(install->Running());
    EXPECT_FALSE(WebProcesses(install->Pid()).empty());
}

TEST_F(GameWindow, AWebProcessThatKeepsDyingIsReloadedThreeTimesAMinuteThenShowsTheErrorPage) {
    EnterGame();
    ASSERT_TRUE(WaitForPageReport(1).has_value()) << Diagnostics();
    for (size_t reload = 1; reload <= 3; ++reload) {
        SCOPED_TRACE("reload " + std::to_string(reload));
        ASSERT_GT(KillWebProcesses(install->Pid()), 0u);
        ASSERT_TRUE(WaitForPageReport(reload + 1).has_value()) << Diagnostics();
    }
    // The fourth death within the minute is not reloaded: the styled error page shows
    // instead of an empty window, and its "重试" brings the game back.
    ASSERT_GT(KillWebProcesses(install->Pid()), 0u);
    // The empty view shows the same dark colour as the page: the button tells them apart,
    // as the first run of its face colour down a column beside its text.
    const auto isButton = [](const e2e::Rgb& color) { return color.Near({0x2a, 0x21, 0x1b}, 4); };
    const int top = area.y + layout::kGameWebViewOrigin.y;
    const int middle = area.x + area.width / 2;
    const auto shot = e2e::ArtifactPath(Name() + ".png");
    std::optional<int> buttonY;
    e2e::WaitUntil(
        [&] {
            if (!display.Screenshot(shot)) return false;
            const e2e::ScreenImage screen = e2e::ScreenImage::Load(shot);
            for (int y = top, run = 0; y < area.y + area.height && !buttonY; ++y) {
                run = isButton(screen.Pixel(middle - 28, y)) ? run + 1 : 0;
                if (run == 10) buttonY = y - 5;
            }
            return buttonY.has_value();
        },
        30s);
    ASSERT_TRUE(buttonY.has_value()) << "no 重试 button; see " << shot << "; " << Diagnostics();
    // It says what happened, in the caption too: nothing of the network.
    EXPECT_TRUE(WaitForTitle("页面多次意外终止")) << display.WindowName(game);
    EXPECT_EQ(PageReports().size(), 4u) << Diagnostics();
    ASSERT_TRUE(display.ClickAt({middle, *buttonY}));
    ASSERT_TRUE(WaitForPageReport(5).has_value()) << Diagnostics();
    EXPECT_TRUE(install->Running());
    EXPECT_TRUE(GameWindowShown());
}

TEST_F(GameWindow, EnterAndEscapeReachThePageAndNeverCloseTheWindow) {
    EnterGame();
    ASSERT_TRUE(WaitForPageReport(1).has_value()) << Diagnostics();
    ASSERT_TRUE(WaitForGamePainted(Name() + "-game.png"));
    // Focus in the game's playing field, as after any click of the player.
    ClickInGamePage({area.width / 3, area.height / 2});
    struct Press {
        const char* keys;
        const char* seenAs;
    };
    size_t pressed = 0;
    for (const Press press : {Press{"Escape", "Escape"}, Press{"Return", "Enter"}, Press{"KP_Enter", "Enter"},
                              Press{"Escape", "Escape"}}) {
        SCOPED_TRACE(press.keys);
        ASSERT_TRUE(display.Activate(game));
        ASSERT_TRUE(display.Key(press.keys));
        ++pressed;
        const auto seen = WaitForLog("key", pressed, 10s);
        ASSERT_TRUE(seen.has_value()) << "the page did not get the key; " << Diagnostics();
        EXPECT_EQ(seen->QueryValue("key"), press.seenAs);
    }
    ExpectNoOtherClientWindowsFor(game, 2s);
    EXPECT_TRUE(GameWindowShown());
    EXPECT_EQ(display.WindowName(game), kGameTitle);
    EXPECT_TRUE(install->Running());
}

TEST_F(GameWindow, AHostilePageCannotBreakTheClient) {
    EnterGameAt("/game/play.htm?abuse=1");
    for (size_t load = 1; load <= 2; ++load) {
        SCOPED_TRACE("load " + std::to_string(load));
        const auto report = WaitForLog("abuse", load, 60s);
        ASSERT_TRUE(report.has_value()) << Diagnostics();
        EXPECT_EQ(report->QueryValue("present"), "function");
        EXPECT_EQ(report->QueryValue("frozen"), "true");
        EXPECT_EQ(report->QueryValue("flood"), "100000");
        EXPECT_EQ(report->QueryValue("args"), "ok,ok,ok,ok,ok,ok,ok,ok");
        EXPECT_EQ(report->QueryValue("construct"), "object");
        EXPECT_EQ(report->QueryValue("tampered"), "1.0.0.1");
        EXPECT_EQ(report->QueryValue("replaced"), "page-own");
        EXPECT_EQ(report->QueryValue("srcdoc"), "1.0.0.1");
        EXPECT_EQ(report->QueryValue("blank"), "1.0.0.1");
        EXPECT_EQ(report->QueryValue("hostile"), "threw:Error");
        RecordProperty("channel", report->QueryValue("channel").value_or(""));
        // Its frame from the other origin still gets the version.
        const auto frame = WaitForFrameReport(load);
        ASSERT_TRUE(frame.has_value()) << Diagnostics();
        EXPECT_EQ(frame->QueryValue("frame_version"), "1.0.0.1");

        EXPECT_TRUE(install->Running()) << Diagnostics();
        EXPECT_TRUE(GameWindowShown());
        EXPECT_TRUE(WaitForTitle("Varnholt - 试炼场")) << display.WindowName(game);
        // And it still paints the page (its dark red background).
        const int x = area.x + layout::kGameWebViewOrigin.x + 1500;
        const int y = area.y + layout::kGameWebViewOrigin.y + 600;
        const auto red = [](const e2e::Rgb& color) { return color.Near({0x2b, 0x0d, 0x0d}, 8); };
        const auto shot = e2e::ArtifactPath(Name() + "-" + std::to_string(load) + ".png");
        const auto image = display.WaitForPixel(x, y, red, shot);
        EXPECT_TRUE(image && red(image->Pixel(x, y))) << "see " << shot;
        if (load == 1) ClickCaptionButton(caption::kReload);
    }
}

}  // namespace
