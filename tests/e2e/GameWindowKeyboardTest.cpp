// The game window's keys belong to the game: Tab and Shift+Tab go round the page's own
// controls and never land on the caption, so the game's next Space plays instead of
// pressing 刷新. F6 reaches the game first; one it leaves takes the keys to the caption (a
// toolbar: Tab, Shift+Tab and the arrows go round its buttons, Space and Enter press one) and
// a press, Escape or F6 brings them back to the page. A game that cancels F6 keeps it.
#include "OwnGamePage.h"

namespace game_window_test {
namespace {

// Two controls, and every key the page sees (by its place on the keyboard: Shift+Tab is
// "Tab") with what had its focus then ("body" when nothing had), from each load of the page.
// CANCEL_F6 becomes whether it takes F6 for itself.
constexpr const char* kKeysPage = R"(<!doctype html><html><head><meta charset=utf-8><title>Varnholt - keys</title>
<style>html,body{margin:0;height:100%;background:#1d5b4f}a,button{display:block;margin:20px;width:120px;height:30px}</style>
</head><body><a id=first href="#first">first</a><button id=last type=button>last</button><script>
var load=Math.random().toString(36).slice(2);
function report(what){fetch('/log?'+what+'&load='+load,{cache:'no-store'}).catch(function(){});}
report('loaded=1');
document.addEventListener('keydown',function(e){
  if(e.key==='Shift')return;
  var on=document.activeElement&&document.activeElement.id?document.activeElement.id:'body';
  report('key='+encodeURIComponent(e.code)+'&on='+on);
  if(e.code==='F6'&&CANCEL_F6)e.preventDefault();
});
</script></body></html>)";

class GameWindowKeyboard : protected OwnPages, public GameWindow {
protected:
    GameWindowKeyboard() : OwnPages("game-keys"), GameWindow(pages.Path()) {}

    enum class GameF6 { Leaves, Cancels };

    void PlayOn(GameF6 f6 = GameF6::Leaves) {
        std::string page = kKeysPage;
        page.replace(page.find("CANCEL_F6"), 9, f6 == GameF6::Cancels ? "true" : "false");
        pages.WriteFile("game.html", page);
        WriteStartPage();
        Install({"page=" + portal.Url("/start.html"), "home=" + portal.Url("/home.html")});
        StartInstalledClient();
        ASSERT_NO_FATAL_FAILURE(WaitForGameWindow());
        ASSERT_TRUE(WaitForLog("loaded", 1, 60s).has_value()) << Diagnostics();
        ASSERT_TRUE(display.Activate(game));
    }

    std::size_t Loads() const { return LogsWith("loaded").size(); }

    // The keys the latest load of the page saw, as "key@focus".
    std::vector<std::string> KeysSeen() const {
        const auto loads = LogsWith("loaded");
        if (loads.empty()) return {};
        const auto latest = loads.back().QueryValue("load");
        std::vector<std::string> seen;
        for (const auto& record : LogsWith("key")) {
            if (record.QueryValue("load") == latest) seen.push_back(*record.QueryValue("key") + "@" + *record.QueryValue("on"));
        }
        return seen;
    }

    static std::string Describe(const std::vector<std::string>& keys) {
        std::string text;
        for (const auto& key : keys) text += key + " ";
        return text;
    }

    // Presses the key and waits until the page has seen it, so that the next key finds the
    // focus where this one left it.
    void PressInPage(const std::string& key) {
        const std::size_t before = KeysSeen().size();
        ASSERT_TRUE(display.Key(key));
        ASSERT_TRUE(e2e::WaitUntil([&] { return KeysSeen().size() > before; }, 60s))
            << key << " never reached the page; it saw " << Describe(KeysSeen()) << Evidence("lost-" + key);
    }

    // Space reaches the game, and the game goes on: no reload, no question.
    void ExpectSpacePlays(const std::string& after) {
        const std::size_t loads = Loads();
        ASSERT_NO_FATAL_FAILURE(PressInPage("space")) << "after " << after;
        ASSERT_TRUE(KeysSeen().back().starts_with("Space@")) << Describe(KeysSeen());
        EXPECT_EQ(Loads(), loads) << "Space after " << after << " reloaded the game";
        EXPECT_TRUE(display.Windows("^清理提示$").empty()) << "Space after " << after << " asked to clear the cache";
    }

    // F6 in the page, which leaves it: the caption has the keys once its first button wears
    // the focus mark, and the next keys go along it.
    void ToCaption() {
        ASSERT_NO_FATAL_FAILURE(PressInPage("F6"));
        const auto button = e2e::caption::kHome.OnScreen(area);
        const auto gold = [](const e2e::Rgb& color) { return color.Near({0xe8, 0xbc, 0x68}, 48); };
        const int x = button.x;
        const int y = button.y + button.height / 2;
        const auto image = display.WaitForPixel(x, y, gold, e2e::ArtifactPath(Name() + "-caption-keys.png"), 60s);
        ASSERT_TRUE(image && gold(image->Pixel(x, y))) << "F6 left by the page never reached the caption";
    }

    // One key after the other.
    void Keys(std::initializer_list<const char*> keys) {
        for (const char* key : keys) ASSERT_TRUE(display.Key(key)) << key;
    }
};

TEST_F(GameWindowKeyboard, TabAndShiftTabGoRoundThePageAndSpacePlays) {
    ASSERT_NO_FATAL_FAILURE(PlayOn());
    // Forth: the first, the last, nothing (the page's end), the first, the last.
    for (int press = 0; press < 5; ++press) ASSERT_NO_FATAL_FAILURE(PressInPage("Tab"));
    EXPECT_EQ(KeysSeen(), (std::vector<std::string>{"Tab@body", "Tab@first", "Tab@last", "Tab@body", "Tab@first"}));
    ASSERT_NO_FATAL_FAILURE(ExpectSpacePlays("Tab"));

    // Back: the first, nothing (the page's start), the last, the first, nothing.
    for (int press = 0; press < 5; ++press) ASSERT_NO_FATAL_FAILURE(PressInPage("shift+Tab"));
    ASSERT_NO_FATAL_FAILURE(ExpectSpacePlays("Shift+Tab"));
    const std::vector<std::string> seen = KeysSeen();
    EXPECT_EQ(std::vector<std::string>(seen.begin() + 6, seen.end()),
              (std::vector<std::string>{"Tab@last", "Tab@first", "Tab@body", "Tab@last", "Tab@first", "Space@body"}))
        << Describe(seen);
}

TEST_F(GameWindowKeyboard, F6VisitsTheCaptionUntilAPressEscapeOrF6) {
    ASSERT_NO_FATAL_FAILURE(PlayOn());
    ASSERT_NO_FATAL_FAILURE(PressInPage("Tab"));

    // 官网 first; round the ends both ways, with the arrows and with Tab, to 刷新.
    ASSERT_NO_FATAL_FAILURE(ToCaption());
    ASSERT_NO_FATAL_FAILURE(Keys({"Left", "Right", "Tab", "shift+Tab", "Right", "space"}));
    ASSERT_TRUE(WaitForLog("loaded", 2, 60s).has_value()) << "Space on the caption did not reload" << Evidence("reload");
    ASSERT_NO_FATAL_FAILURE(ExpectSpacePlays("pressing 刷新 from the keyboard"));

    ASSERT_NO_FATAL_FAILURE(ToCaption());
    ASSERT_NO_FATAL_FAILURE(Keys({"Return"}));
    ASSERT_TRUE(install->BrowserCalls().WaitFor(1, 60s)) << "Enter did not press 官网" << Evidence("home");
    EXPECT_EQ(install->BrowserCalls().Calls().back().at(1), portal.Url("/home.html"));
    ASSERT_NO_FATAL_FAILURE(ExpectSpacePlays("pressing 官网"));

    ASSERT_NO_FATAL_FAILURE(ToCaption());
    ASSERT_NO_FATAL_FAILURE(Keys({"Right", "Escape"}));
    ASSERT_NO_FATAL_FAILURE(ExpectSpacePlays("Escape on the caption"));
    ASSERT_NO_FATAL_FAILURE(ToCaption());
    ASSERT_NO_FATAL_FAILURE(Keys({"Right", "F6"}));
    ASSERT_NO_FATAL_FAILURE(ExpectSpacePlays("F6 twice"));
    EXPECT_EQ(Loads(), 2u);
}

// Full screen has no caption: keys that were there go back to the game.
TEST_F(GameWindowKeyboard, FullScreenTakesTheKeysOffTheCaption) {
    ASSERT_NO_FATAL_FAILURE(PlayOn());
    ASSERT_NO_FATAL_FAILURE(ToCaption());
    ASSERT_NO_FATAL_FAILURE(Keys({"Right"}));
    e2e::FrameActions actions(display);
    ASSERT_TRUE(display.Key("F11"));
    ASSERT_TRUE(e2e::WaitUntil([&] { return actions.HasNetWmState(game, "_NET_WM_STATE_FULLSCREEN"); }, 60s))
        << Evidence("full-screen");
    ASSERT_NO_FATAL_FAILURE(ExpectSpacePlays("going full screen from the caption"));
    ASSERT_NO_FATAL_FAILURE(PressInPage("F6"));
    EXPECT_EQ(KeysSeen().back(), "F6@body") << "no caption: F6 is the game's";
}

// Skill bars run F1 to F12: a game that cancels F6 has it, and the keys stay in its page.
TEST_F(GameWindowKeyboard, AGameThatCancelsF6KeepsIt) {
    ASSERT_NO_FATAL_FAILURE(PlayOn(GameF6::Cancels));
    ASSERT_NO_FATAL_FAILURE(PressInPage("F6"));
    EXPECT_EQ(KeysSeen().back(), "F6@body");
    ASSERT_NO_FATAL_FAILURE(ExpectSpacePlays("F6 the game took"));
    EXPECT_EQ(install->BrowserCalls().Calls().size(), 0u) << "Space pressed 官网";
}

}  // namespace
}  // namespace game_window_test
