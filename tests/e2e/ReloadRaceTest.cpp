// "刷新" while the game page moves on by itself: one load replaces the other, and neither is
// a page that could not be loaded.
#include "OwnGamePage.h"

namespace game_window_test {
namespace {

class ReloadRace : public OwnGamePage {
protected:
    ReloadRace() : OwnGamePage("reload-race") { clientArguments = {"--verbose"}; }
};

TEST_F(ReloadRace, AReloadRacingThePagesOwnNavigationNeverShowsTheErrorPage) {
    // The game moves to its next page every 100 ms, as a game's own steps may.
    ASSERT_NO_FATAL_FAILURE(PlayOn("var step=+(location.search.match(/step=(\\d+)/)||[0,0])[1];"
                                   "setTimeout(function(){location.href='/game.html?play.htm&step='+(step+1);},100);"));
    const auto gameRequests = [&] { return LogsWith("loaded").size(); };
    // One press in a few lands while the page's own next load is under way.
    constexpr int kReloads = 60;
    for (int reload = 0; reload < kReloads; ++reload) {
        const std::size_t before = gameRequests();
        ClickCaptionButton(caption::kReload);
        // The player's next press comes once something has happened since the last.
        ASSERT_TRUE(e2e::WaitUntil([&] { return gameRequests() >= before + 2; }, 30s)) << Diagnostics();
    }
    // The page still runs and moves on.
    const std::size_t before = gameRequests();
    EXPECT_TRUE(e2e::WaitUntil([&] { return gameRequests() >= before + 4; }, 30s)) << Diagnostics();
    EXPECT_EQ(CountInOutput("the game page could not be loaded"), 0u) << "in " << kReloads << " reloads; " << install->Output();
    EXPECT_EQ(display.WindowName(game), kOwnGameTitle);
}

}  // namespace
}  // namespace game_window_test
