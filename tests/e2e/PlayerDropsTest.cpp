// Files the player drags onto a page from another program (a file manager): a page that
// takes drops gets them as in a browser, and a drop never takes the game window or the
// sign-in view away from their page.
#include <sstream>

#include "DisplayProgram.h"
#include "OwnGamePage.h"

namespace game_window_test {
namespace {

// e2e-drag-source on the test's display, offering one file; where it is on the screen.
class DragSource : public e2e::DisplayProgram {
public:
    DragSource(const e2e::DisplaySession& display, const std::filesystem::path& scratch, const std::filesystem::path& file)
        : DisplayProgram(display, {VARNHOLT_E2E_DRAG_SOURCE, file.string()}, scratch / "drag-source.log") {}

    // Its middle, once it is on the screen.
    std::optional<e2e::ScreenPoint> WaitUntilShown() const {
        std::optional<e2e::ScreenPoint> middle;
        e2e::WaitUntil(
            [&] {
                std::istringstream in(Log());
                std::string word;
                int x = 0, y = 0, width = 0, height = 0;
                while (in >> word) {
                    if (word == "ready" && in >> x >> y >> width >> height) middle = e2e::ScreenPoint{x + width / 2, y + height / 2};
                }
                return middle.has_value();
            },
            30s);
        return middle;
    }
};

// A page whose left half takes drops and reports each file it got, read with a FileReader.
const std::string kDropZoneScript =
    "var zone=document.createElement('div');"
    "zone.style.cssText='position:fixed;left:0;top:0;width:50%;height:100%;background:#5b1d4f';"
    "document.body.appendChild(zone);"
    "zone.addEventListener('dragover',function(e){e.preventDefault();});"
    "zone.addEventListener('drop',function(e){e.preventDefault();"
    "var files=e.dataTransfer.files;report('dropped='+files.length);"
    "Array.prototype.forEach.call(files,function(f){var r=new FileReader();"
    "r.onload=function(){report('file='+encodeURIComponent(f.name)+'&text='+encodeURIComponent(r.result));};"
    "r.onerror=function(){report('file='+encodeURIComponent(f.name)+'&text=unreadable');};"
    "r.readAsText(f);});});"
    // A picture of the page's own that the player may drag, carrying a file name the page chose.
    "var own=document.createElement('div');own.draggable=true;"
    "own.style.cssText='position:fixed;right:40px;bottom:40px;width:120px;height:120px;background:#d9a066';"
    "document.body.appendChild(own);"
    "own.addEventListener('dragstart',function(e){e.dataTransfer.setData('text/uri-list',SECRET);});";

class PlayerDrops : public OwnGamePage {
protected:
    PlayerDrops() : OwnGamePage("player-drops") {}

    void SetUp() override {
        GameWindow::SetUp();
        file = pages.WriteFile("outside/存档 7.txt", "saved game 42");
    }

    // Drags the file from the source to `to` until `arrived` holds, as often as a drop the
    // display lost needs.
    bool DragUntil(const DragSource& source, e2e::ScreenPoint to, const std::function<bool()>& arrived) {
        const auto from = source.WaitUntilShown();
        if (!from) return false;
        return e2e::WaitUntil(
            [&] {
                if (arrived()) return true;
                display.Drag(*from, to);
                return e2e::WaitUntil(arrived, 5s);
            },
            60s);
    }

    // Drags the file to `to` once; true when the drop reached the end of its exchange.
    bool DragOnce(const DragSource& source, e2e::ScreenPoint to) {
        const auto from = source.WaitUntilShown();
        const auto ends = [&] {
            std::size_t count = 0;
            const std::string log = source.Log();
            for (auto at = log.find("drag-end"); at != std::string::npos; at = log.find("drag-end", at + 1)) ++count;
            return count;
        };
        const std::size_t before = ends();
        return from && display.Drag(*from, to) && e2e::WaitUntil([&] { return ends() > before; }, 30s);
    }

    e2e::ScreenPoint InGamePage(int x, int y) const {
        return {area.x + layout::kGameWebViewOrigin.x + x, area.y + layout::kGameWebViewOrigin.y + y};
    }

    std::filesystem::path file;
};

TEST_F(PlayerDrops, APageThatTakesDropsGetsTheFileAndADropElsewhereLeavesTheGame) {
    const auto secret = pages.WriteFile("outside/secret.txt", "the player's secret");
    ASSERT_NO_FATAL_FAILURE(PlayOn("var SECRET='file://" + secret.string() + "';" + kDropZoneScript));
    const DragSource source(display, pages.Path(), file);

    ASSERT_TRUE(DragUntil(source, InGamePage(200, 300), [&] { return !LogsWith("dropped").empty(); }))
        << source.Log() << Diagnostics();
    EXPECT_EQ(LogsWith("dropped").front().QueryValue("dropped"), "1") << Diagnostics();
    const auto read = WaitForLog("file", 1, 30s);
    ASSERT_TRUE(read.has_value()) << Diagnostics();
    EXPECT_EQ(read->QueryValue("file"), "存档 7.txt");
    EXPECT_EQ(read->QueryValue("text"), "saved game 42");
    EXPECT_TRUE(GamePageRunsOn());

    // Outside the page's drop zone the engine would show the file in the game's place.
    ASSERT_TRUE(DragOnce(source, InGamePage(area.width * 3 / 4, 300))) << source.Log();
    EXPECT_TRUE(GamePageRunsOn());
    EXPECT_EQ(LogsWith("dropped").size(), 1u) << Diagnostics();

    // A drag of the page's own names a file in its data: that grants the page nothing.
    const auto ownPicture = InGamePage(area.width - layout::kGameWebViewOrigin.x - 100, area.height - layout::kGameWebViewOrigin.y - 100);
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            display.Drag(ownPicture, InGamePage(200, 300));
            return WaitForLog("dropped", 2, 5s).has_value();
        },
        60s))
        << Diagnostics();
    EXPECT_EQ(LogsWith("dropped").back().QueryValue("dropped"), "0") << Diagnostics();
    EXPECT_EQ(LogsWith("file").size(), 1u) << Diagnostics();
    EXPECT_TRUE(GamePageRunsOn());
}

TEST_F(PlayerDrops, ADropLeavesTheSignInPage) {
    WritePage("signin.html", "sign in", "");
    Install({"page=" + portal.Url("/signin.html")});
    StartInstalled();
    ASSERT_TRUE(WaitForLog("loaded", 1, 60s).has_value()) << Diagnostics();
    gameLoad = *LogsWith("loaded").front().QueryValue("load");
    const DragSource source(display, pages.Path(), file);
    ASSERT_TRUE(DragOnce(source, launcher.PageOnScreen({341, 175}))) << source.Log();
    EXPECT_TRUE(PageRunsOn("sign in"));
    EXPECT_TRUE(install->Running());
}

}  // namespace
}  // namespace game_window_test
