// What the player's own clicks on a page's links do: a middle click, a Ctrl+click or a
// Shift+click asks for a new window, as in a browser, so the address goes to the player's
// browser and the game (or the sign-in page) stays where it is.
#include "OwnGamePage.h"

namespace game_window_test {
namespace {

struct NewWindowClick {
    const char* name;
    int button;
    const char* heldKey;  // empty: none
};

constexpr NewWindowClick kNewWindowClicks[] = {{"middle", 2, ""}, {"ctrl", 1, "ctrl"}, {"shift", 1, "shift"}};

class PlayerClicks : public OwnGamePage {
protected:
    PlayerClicks() : OwnGamePage("player-clicks") {}

    // The page's link leads to elsewhere.html, tagged with the click that follows it.
    static std::string LinkScript() {
        return "var link=document.getElementById('link');link.href='/elsewhere.html?via=';"
               "link.addEventListener('mousedown',function(e){link.href='/elsewhere.html?via='+"
               "(e.button===1?'middle':e.ctrlKey?'ctrl':e.shiftKey?'shift':'plain');});";
    }

    // Clicks at `at` the given way until the browser was asked `count` times.
    bool ClickUntilBrowserAsked(const NewWindowClick& click, e2e::ScreenPoint at, std::size_t count) {
        return e2e::WaitUntil(
            [&] {
                if (install->BrowserCalls().Calls().size() >= count) return true;
                if (*click.heldKey != '\0') {
                    display.ClickAt(at, click.button, click.heldKey);
                } else {
                    display.ClickAt(at, click.button);
                }
                return install->BrowserCalls().WaitFor(count, 3s);
            },
            60s);
    }

    ::testing::AssertionResult BrowserGot(std::size_t call, const std::string& via) const {
        const auto calls = install->BrowserCalls().Calls();
        const std::string expected = portal.Url("/elsewhere.html?via=" + via);
        if (calls.size() <= call || calls[call].back() != expected) {
            return ::testing::AssertionFailure() << "the browser was asked for " << ::testing::PrintToString(calls)
                                                 << ", not " << expected;
        }
        return ::testing::AssertionSuccess();
    }
};

TEST_F(PlayerClicks, ANewWindowClickOnALinkOpensTheBrowserAndTheGameStays) {
    pages.WriteFile("elsewhere.html", "<!doctype html><title>elsewhere</title>");
    ASSERT_NO_FATAL_FAILURE(PlayOn(LinkScript()));
    const auto middle = e2e::ScreenPoint{area.x + layout::kGameWebViewOrigin.x + 600, area.y + layout::kGameWebViewOrigin.y + 400};
    std::size_t calls = 0;
    for (const auto& click : kNewWindowClicks) {
        SCOPED_TRACE(click.name);
        ASSERT_TRUE(ClickUntilBrowserAsked(click, middle, ++calls)) << Diagnostics();
        EXPECT_TRUE(BrowserGot(calls - 1, click.name));
        EXPECT_TRUE(GamePageRunsOn());
    }
    EXPECT_EQ(portal.CountRequests("/elsewhere.html"), 0u) << "the game window went to the link";
}

TEST_F(PlayerClicks, ANewWindowClickOnTheSignInPageOpensTheBrowserAndThePageStays) {
    pages.WriteFile("elsewhere.html", "<!doctype html><title>elsewhere</title>");
    WritePage("signin.html", "sign in", LinkScript());
    Install({"page=" + portal.Url("/signin.html")});
    StartInstalled();
    ASSERT_TRUE(WaitForLog("loaded", 1, 60s).has_value()) << Diagnostics();
    gameLoad = *LogsWith("loaded").front().QueryValue("load");
    ASSERT_TRUE(ClickUntilBrowserAsked(kNewWindowClicks[0], launcher.PageOnScreen({341, 175}), 1)) << Diagnostics();
    EXPECT_TRUE(BrowserGot(0, "middle"));
    EXPECT_TRUE(PageRunsOn("sign in"));
    EXPECT_EQ(portal.CountRequests("/elsewhere.html"), 0u) << "the sign-in page went to the link";
    EXPECT_TRUE(install->Running());
}

}  // namespace
}  // namespace game_window_test
