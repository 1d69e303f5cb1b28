// What pages ask of the client beyond their own view: windows (window.open, target=_blank,
// with or without a click) and a reload by F5.
#include "GameWindowFixture.h"

namespace game_window_test {
namespace {

// entry.html asking for its target in new windows, `count` times, without a click.
std::string OpeningPage(const demo_portal::PortalServer& portal, const std::string& target, const std::string& how,
                        int count = 1) {
    return portal.EntryUrl(target) + "&how=" + how + "&count=" + std::to_string(count);
}

// A sign-in page whose "enter game" opens a window: the entry is handed off like a navigation.
TEST_F(GameWindow, ASignInPageThatOpensTheEntryInAWindowEntersTheGame) {
    for (const char* how : {"open", "blank"}) {
        SCOPED_TRACE(how);
        Start("page=" + OpeningPage(portal, portal.Url("/game/play.html?server_id=2"), how));
        WaitForGameWindow();
        ASSERT_TRUE(WaitForGamePainted(Name() + "-" + how + ".png")) << Diagnostics();
        EXPECT_TRUE(install->BrowserCalls().Calls().empty()) << "the entry went to the browser";
        install.reset();
    }
}

// The game page's windows go to the player's browser only on a click. Windows it opens by
// itself never leave: one warning for the page, however many it asks for.
TEST_F(GameWindow, TheGamePagesWindowsOpenInTheBrowserOnlyOnAClick) {
    const std::string notice = portal.Url("/notice.html?from=game");
    // The game page itself is entry.html; the rule knows it by "play.htm" in its address.
    EnterGameAt(OpeningPage(portal, notice, "open", 5) + "&title=Varnholt%20-%20windows&tag=play.htm");
    const auto unasked = [&] {
        const std::string output = install->Output();
        std::size_t lines = 0;
        for (auto at = output.find("without a click"); at != std::string::npos; at = output.find("without a click", at + 1)) {
            ++lines;
        }
        return lines;
    };
    ASSERT_TRUE(e2e::WaitUntil([&] { return unasked() == 1; }, 60s)) << Diagnostics();
    EXPECT_TRUE(install->BrowserCalls().Calls().empty()) << "a window opened without a click";
    install.reset();

    // A click on the page opens its window; how many at once is the unit tests' to count.
    EnterGameAt(OpeningPage(portal, notice, "open") + "&on=click&title=Varnholt%20-%20windows&tag=play.htm");
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            ClickInGamePage({600, 400});
            return install->BrowserCalls().WaitFor(1, 3s);
        },
        60s))
        << Diagnostics();
    for (const auto& call : install->BrowserCalls().Calls()) {
        EXPECT_EQ(call.back(), notice);
    }
    EXPECT_TRUE(GameWindowShown());
}

TEST_F(GameWindow, F5LoadsTheGamePageAgain) {
    EnterGame();
    ASSERT_TRUE(WaitForPageReport(1).has_value()) << Diagnostics();
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            ClickInGamePage({600, 400});
            display.Key("F5");
            return WaitForPageReport(2, 3s).has_value();
        },
        60s))
        << Diagnostics();
}

}  // namespace
}  // namespace game_window_test
