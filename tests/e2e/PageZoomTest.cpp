// Zoom in the game window, as in a browser: Ctrl + wheel and Ctrl + plus, equal, minus and 0
// (main row and keypad) step the game's page through the browsers' levels, laid out anew at
// each (the page's innerWidth follows), unless the game cancels them; the level shows for a
// moment over the page, and is the player's for that game's origin across the close's restart.
// Only the player's own input zooms: a page's script, or a frame's of another site, dispatching
// wheel turns and keys of its own changes neither the level nor the store.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>

#include "OwnGamePage.h"
#include "WindowManagerClose.h"

namespace game_window_test {
namespace {

// Reports the page's size and pixel ratio at its load and on each change, numbered: two reports
// on their way at once may reach the portal in either order. It looks again every 100 ms as
// well: the engine sends no resize event for a change that comes while the page still loads.
constexpr const char* kSizeScript =
    "var sizes=0,told='';function size(){var now=innerWidth+'&dpr='+devicePixelRatio;if(now===told)return;"
    "told=now;report('size='+(++sizes)+'&w='+now);}"
    "size();addEventListener('resize',size);setInterval(size,100);"
    "addEventListener('scroll',function(){report('scrolled='+scrollY);});";
// Takes Ctrl + wheel up and Ctrl + plus or equal for itself, as a game that zooms its map.
constexpr const char* kCancelScript =
    "addEventListener('wheel',function(e){if(e.ctrlKey&&e.deltaY<0){e.preventDefault();report('cancelled=wheel');}},"
    "{passive:false});"
    "addEventListener('keydown',function(e){if(e.ctrlKey&&(e.key==='+'||e.key==='=')){e.preventDefault();"
    "report('cancelled=key');}});";
// Three times the window's height: a wheel turn would scroll it.
constexpr const char* kTallPage = "<style>body{height:300%}</style>";

// The dark box the level shows in, at the top right of the page.
constexpr e2e::Rgb kIndication{0x2a, 0x21, 0x1b};

enum class PageKind { Fixed, Scrollable };

void PrintTo(PageKind kind, std::ostream* out) { *out << (kind == PageKind::Fixed ? "a page that fits" : "a page that scrolls"); }

class PageZoom : public OwnGamePage {
protected:
    PageZoom() : OwnGamePage("page-zoom") {}

    // The player's state folder in the install's home, whatever the developer's desktop sets.
    void BeforeStart() override {
        clientEnvironment.Set("XDG_STATE_HOME", StateFolder().string());
        if (!storedLevels.empty()) {
            std::filesystem::create_directories(StoreFile().parent_path());
            std::ofstream(StoreFile()) << storedLevels;
        }
    }
    std::filesystem::path StateFolder() const { return install->HomeDirectory() / ".local" / "state"; }
    std::filesystem::path StoreFile() const { return StateFolder() / "varnholt" / "page-zoom.ini"; }
    std::string StoredText() const {
        std::ifstream in(StoreFile());
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The store's text once it is this: the client writes it once the steps have come to rest.
    ::testing::AssertionResult Stored(const std::string& levels) const {
        const std::string expected = "# The player's page zoom of each game, in percent.\n" + levels;
        if (e2e::WaitUntil([&] { return StoredText() == expected; }, 30s)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the store holds \"" << StoredText() << "\", not \"" << expected << "\"";
    }
    std::string Origin() const {
        const std::string root = portal.Url("/");
        return root.substr(0, root.size() - 1);
    }

    void Play(const std::string& script, PageKind kind = PageKind::Fixed) {
        ASSERT_NO_FATAL_FAILURE(PlayOn(kSizeScript + script, kind == PageKind::Scrollable ? kTallPage : ""));
        ASSERT_TRUE(display.Activate(game));
        pageWidth = area.width - 2 * e2e::layout::kGameBorder;
    }

    struct Size {
        int width = 0;
        double ratio = 0;
    };
    // The sizes a load of the page reported, oldest first.
    std::vector<Size> SizesOf(const std::string& load) const {
        std::map<int, Size> numbered;
        for (const auto& record : LogsWith("size")) {
            if (record.QueryValue("load") == load) {
                numbered[std::stoi(*record.QueryValue("size"))] = {std::stoi(*record.QueryValue("w")),
                                                                   std::stod(*record.QueryValue("dpr"))};
            }
        }
        std::vector<Size> sizes;
        for (const auto& [number, size] : numbered) sizes.push_back(size);
        return sizes;
    }
    // The page's width in CSS pixels at this level, in the maximised window or the restored one
    // it opens as.
    int WidthAt(int percent, int viewWidth = 0) const {
        const double factor = percent == 33 ? 1.0 / 3 : percent == 67 ? 2.0 / 3 : percent / 100.0;
        return static_cast<int>((viewWidth != 0 ? viewWidth : pageWidth) / factor);
    }
    static constexpr int kRestoredViewWidth = 1254 - 2 * e2e::layout::kGameBorder;
    static bool Near(int width, int expected) { return std::abs(width - expected) <= 1; }

    // Waits until the page's latest size is the level's.
    ::testing::AssertionResult WaitForLevel(int percent, const std::string& after) const {
        const bool reached = e2e::WaitUntil(
            [&] {
                const auto sizes = SizesOf(gameLoad);
                return !sizes.empty() && Near(sizes.back().width, WidthAt(percent));
            },
            60s);
        if (reached) return ::testing::AssertionSuccess();
        const auto sizes = SizesOf(gameLoad);
        std::string widths;
        for (const Size& size : sizes) widths += " " + std::to_string(size.width);
        return ::testing::AssertionFailure() << "after " << after << " the page is " << (sizes.empty() ? 0 : sizes.back().width)
                                             << " wide, not " << WidthAt(percent) << " (" << percent << " %); it was"
                                             << widths << Evidence("level-" + std::to_string(percent));
    }

    // Ctrl + wheel over the middle of the page: up (button 4) zooms in, down out.
    void CtrlWheel(int button) { CtrlWheelAt(area.width / 2, button); }
    // The same at this distance from the window's left edge, half way down.
    void CtrlWheelAt(int x, int button) {
        ASSERT_TRUE(display.ClickAt({area.x + x, area.y + area.height / 2}, button, "ctrl"));
    }

    // The box's colour at a point inside it, waiting until it is there, or until it is gone.
    bool WaitForIndication(bool shown) const {
        const int x = area.x + area.width - e2e::layout::kGameBorder - 12 - 84 + 6;
        const int y = area.y + e2e::layout::kGameWebViewOrigin.y + 12 + 4;
        const auto wanted = [shown](const e2e::Rgb& color) { return color.Near(kIndication, 6) == shown; };
        const auto image = display.WaitForPixel(x, y, wanted,
                                                e2e::ArtifactPath(Name() + (shown ? "-indication.png" : "-no-indication.png")), 30s);
        return image && wanted(image->Pixel(x, y));
    }

    std::string storedLevels;
    int pageWidth = 0;
};

class PageZoomSteps : public PageZoom, public ::testing::WithParamInterface<PageKind> {};

// Up by the wheel and down again past 100 %, then the keys of the main row and the keypad;
// Ctrl + 0 back to 100 %. The page is laid out anew at each level; the engine keeps its
// devicePixelRatio (1 on this display). A page that could scroll does not: its wheel zooms.
TEST_P(PageZoomSteps, TheWheelAndTheKeysStepThroughTheLevelsAndCtrl0ComesBack) {
    ASSERT_NO_FATAL_FAILURE(Play("", GetParam()));
    ASSERT_TRUE(WaitForLevel(100, "the load"));

    ASSERT_NO_FATAL_FAILURE(CtrlWheel(4));
    ASSERT_TRUE(WaitForLevel(110, "Ctrl + wheel up"));
    EXPECT_TRUE(WaitForIndication(true)) << "the level, over the page";
    EXPECT_TRUE(WaitForIndication(false)) << "the level stays over the page";
    ASSERT_NO_FATAL_FAILURE(CtrlWheel(5));
    ASSERT_TRUE(WaitForLevel(100, "Ctrl + wheel down"));
    ASSERT_NO_FATAL_FAILURE(CtrlWheel(5));
    ASSERT_TRUE(WaitForLevel(90, "Ctrl + wheel down again"));

    const struct {
        const char* keys;
        int percent;
    } steps[] = {{"ctrl+plus", 100}, {"ctrl+equal", 110}, {"ctrl+KP_Add", 125}, {"ctrl+minus", 110},
                 {"ctrl+KP_Subtract", 100}, {"ctrl+KP_Subtract", 90}, {"ctrl+minus", 80}, {"ctrl+0", 100},
                 {"ctrl+KP_Add", 110}, {"ctrl+KP_0", 100}};
    for (const auto& step : steps) {
        ASSERT_TRUE(display.Key(step.keys));
        ASSERT_TRUE(WaitForLevel(step.percent, step.keys));
    }
    for (const Size& size : SizesOf(gameLoad)) EXPECT_EQ(size.ratio, 1.0) << "at " << size.width;
    EXPECT_TRUE(LogsWith("scrolled").empty()) << "a wheel turn with Ctrl zooms and never scrolls";
    EXPECT_TRUE(Stored("")) << "back at 100 %";
    EXPECT_TRUE(GamePageRunsOn());
}

INSTANTIATE_TEST_SUITE_P(GameWindow, PageZoomSteps, ::testing::Values(PageKind::Fixed, PageKind::Scrollable),
                         [](const auto& test) { return std::string(test.param == PageKind::Fixed ? "Fixed" : "Scrollable"); });

// A game that takes Ctrl + wheel up and Ctrl + plus for itself keeps its size; what it leaves
// (Ctrl + minus) still zooms.
TEST_F(PageZoom, AGameThatCancelsTheWheelAndTheKeysKeepsItsSize) {
    ASSERT_NO_FATAL_FAILURE(Play(kCancelScript));
    ASSERT_TRUE(WaitForLevel(100, "the load"));
    ASSERT_NO_FATAL_FAILURE(CtrlWheel(4));
    ASSERT_TRUE(display.Key("ctrl+plus"));
    ASSERT_TRUE(WaitForLog("cancelled", 2, 60s).has_value()) << "the game never saw them; " << Diagnostics();
    ASSERT_TRUE(display.Key("ctrl+minus"));
    ASSERT_TRUE(WaitForLevel(90, "the game's own and then Ctrl + minus"));
    for (const Size& size : SizesOf(gameLoad)) {
        EXPECT_TRUE(Near(size.width, WidthAt(100)) || Near(size.width, WidthAt(90)) || Near(size.width, kRestoredViewWidth))
            << "zoomed to " << size.width;
    }
}

// The level is the player's for the game: the client that the close starts shows the game at it
// from its first script on. The stored file says so.
TEST_F(PageZoom, TheLevelHoldsAcrossTheClosesRestart) {
    ASSERT_NO_FATAL_FAILURE(Play(""));
    for (const char* keys : {"ctrl+plus", "ctrl+plus"}) ASSERT_TRUE(display.Key(keys));
    ASSERT_TRUE(WaitForLevel(125, "Ctrl + plus twice"));
    EXPECT_TRUE(Stored(Origin() + "=125\n"));

    const auto question = e2e::CloseUntilWindowShows(display, game, "^关闭提示$", 60s);
    ASSERT_TRUE(question.has_value()) << Diagnostics();
    ASSERT_TRUE(display.Activate(*question) && display.Key("alt+y"));
    ASSERT_TRUE(install->WaitForExit(30s).has_value()) << Diagnostics();
    const auto restarted = install->GuardOtherInstances(30s);
    ASSERT_EQ(restarted.size(), 1u) << Diagnostics();

    std::string newLoad;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            for (const auto& record : LogsWith("loaded")) {
                if (record.QueryValue("load") != gameLoad) newLoad = *record.QueryValue("load");
            }
            return !newLoad.empty() && !SizesOf(newLoad).empty();
        },
        90s))
        << "the restarted client never showed the game; " << Diagnostics();
    // From its first report on, restored or maximised.
    for (const Size& size : SizesOf(newLoad)) {
        EXPECT_TRUE(Near(size.width, WidthAt(125)) || Near(size.width, WidthAt(125, kRestoredViewWidth)))
            << "the restarted game is " << size.width << " wide";
    }
}

// What a page may dispatch to zoom itself: Ctrl + wheel turns a full notch each (on the window
// and on the body), and Ctrl + plus, `count` of each, reported as `reportKey` once sent.
std::string ForgedZoom(int count, const char* direction, const char* reportKey) {
    const std::string delta = std::string(direction) == "in" ? "-1200" : "1200";
    const std::string wheelDelta = std::string(direction) == "in" ? "1200" : "-1200";
    return std::string("function forge(){for(var i=0;i<") + std::to_string(count) + ";i++){"
           "[window,document.body].forEach(function(target){target.dispatchEvent(new WheelEvent('wheel',"
           "{ctrlKey:true,deltaY:" + delta + ",wheelDeltaY:" + wheelDelta + ",bubbles:true,cancelable:true}));});"
           "document.body.dispatchEvent(new KeyboardEvent('keydown',{key:'+',code:'Equal',ctrlKey:true,"
           "bubbles:true,cancelable:true}));}report('" + reportKey + "=1');}";
}

// The game's page forges five turns in, and has the frame of another site beside it forge eight
// out, when the player presses "s": the level stays where the player's own wheel put it, over
// the game or over the frame (a browser zooms the whole tab there too), and the store keeps
// the player's level for the game's origin alone. A level the player once gave the frame's
// origin as a game of its own leaves the game, where it is a frame, at its own.
TEST_F(PageZoom, APagesOwnWheelTurnsAndKeysChangeNothing) {
    const std::string frameRoot = portal.FrameUrl("/");
    const std::string frameOrigin = frameRoot.substr(0, frameRoot.size() - 1);
    storedLevels = frameOrigin + "=200\n";
    pages.WriteFile("frame.html", "<!doctype html><html><body style='margin:0;height:100vh;background:#6d1f1f'><script>"
                                  "function report(what){fetch('/log?'+what,{cache:'no-store'}).catch(function(){});}" +
                                      ForgedZoom(8, "out", "frame_forged") +
                                      "addEventListener('message',forge);report('frame=1');</script></body></html>");
    ASSERT_NO_FATAL_FAILURE(Play(
        "var frame=document.createElement('iframe');frame.src='" + portal.FrameUrl("/frame.html") + "';"
        "frame.style.cssText='position:fixed;right:0;top:0;width:50%;height:100%;border:0';"
        "document.body.appendChild(frame);" + ForgedZoom(5, "in", "game_forged") +
        "addEventListener('keydown',function(e){if(e.key==='s'){forge();frame.contentWindow.postMessage('forge','*');}});"));
    ASSERT_TRUE(WaitForReport("frame", portal.FramePort(), 1, 60s).has_value()) << Diagnostics();
    ASSERT_TRUE(WaitForLevel(100, "the load"));
    // The player's own turn over the game, which also shows that the client hears the wheel.
    ASSERT_NO_FATAL_FAILURE(CtrlWheelAt(area.width / 4, 4));
    ASSERT_TRUE(WaitForLevel(110, "Ctrl + wheel up over the game"));

    ASSERT_TRUE(display.Key("s"));
    ASSERT_TRUE(WaitForLog("game_forged", 1, 60s).has_value()) << Diagnostics();
    ASSERT_TRUE(WaitForReport("frame_forged", portal.FramePort(), 1, 60s).has_value()) << Diagnostics();
    // The player's next turn comes after the forged ones on the same way in: what they did
    // shows in the level it leads to (200 % and 33 % were what they asked).
    ASSERT_NO_FATAL_FAILURE(CtrlWheelAt(area.width / 4, 5));
    ASSERT_TRUE(WaitForLevel(100, "the forged turns and Ctrl + wheel down over the game"));
    ASSERT_NO_FATAL_FAILURE(CtrlWheelAt(area.width * 3 / 4, 5));
    ASSERT_TRUE(WaitForLevel(90, "Ctrl + wheel down over the frame"));
    for (const Size& size : SizesOf(gameLoad)) {
        EXPECT_TRUE(Near(size.width, WidthAt(100)) || Near(size.width, WidthAt(110)) || Near(size.width, WidthAt(90)) ||
                    Near(size.width, kRestoredViewWidth))
            << "zoomed to " << size.width;
    }
    EXPECT_TRUE(Stored(frameOrigin + "=200\n" + Origin() + "=90\n"));
}

// A stored level out of range or unreadable is ignored, with one line in the log: the game
// shows at 100 %.
TEST_F(PageZoom, ABadStoredLevelIsIgnored) {
    storedLevels = Origin() + "=900\nhttp://elsewhere.example=big\n";
    ASSERT_NO_FATAL_FAILURE(Play(""));
    ASSERT_TRUE(WaitForLevel(100, "the load"));
    for (const Size& size : SizesOf(gameLoad)) {
        EXPECT_TRUE(Near(size.width, WidthAt(100)) || Near(size.width, kRestoredViewWidth)) << size.width;
    }
    EXPECT_EQ(CountInOutput("stored zoom level"), 1u) << install->Output();
}

}  // namespace
}  // namespace game_window_test
