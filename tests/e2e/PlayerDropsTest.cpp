// Files the player drags onto a page from another program (a file manager): a page that
// takes drops gets them as in a browser, read by the engine as the page reads them, so that a
// large file costs the game nothing; what a drop leaves out is told to the player; a drop
// never takes the game window or the sign-in view away from their page.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <sstream>

#include "DisplayProgram.h"
#include "OwnGamePage.h"
#include "ProcessFile.h"

namespace game_window_test {
namespace {

// e2e-drag-source on the test's display, offering files; where it is on the screen.
class DragSource : public e2e::DisplayProgram {
public:
    DragSource(const e2e::DisplaySession& display, const std::filesystem::path& scratch,
               const std::vector<std::filesystem::path>& files)
        : DisplayProgram(display, Arguments(files), scratch / "drag-source.log") {}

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

private:
    static std::vector<std::string> Arguments(const std::vector<std::filesystem::path>& files) {
        std::vector<std::string> argv = {VARNHOLT_E2E_DRAG_SOURCE};
        for (const auto& file : files) argv.push_back(file.string());
        return argv;
    }
};

// The left half of the page takes drops: `onDrop` runs with the drop's files as `files`.
std::string DropZone(const std::string& onDrop) {
    return "var zone=document.createElement('div');"
           "zone.style.cssText='position:fixed;left:0;top:0;width:50%;height:100%;background:#5b1d4f';"
           "document.body.appendChild(zone);"
           "zone.addEventListener('dragover',function(e){e.preventDefault();});"
           "zone.addEventListener('drop',function(e){e.preventDefault();var files=e.dataTransfer.files;" +
           onDrop + "});";
}

// Reports each file it got, read with a FileReader, with its size, type and time.
const std::string kDropZoneScript =
    DropZone("report('dropped='+files.length);"
             "Array.prototype.forEach.call(files,function(f){var r=new FileReader();"
             "r.onload=function(){report('file='+encodeURIComponent(f.name)+'&text='+encodeURIComponent(r.result)+"
             "'&size='+f.size+'&type='+encodeURIComponent(f.type)+'&modified='+f.lastModified);};"
             "r.onerror=function(){report('file='+encodeURIComponent(f.name)+'&text=unreadable');};"
             "r.readAsText(f);});") +
    // A picture of the page's own that the player may drag, carrying a file name the page chose.
    "var own=document.createElement('div');own.draggable=true;"
    "own.style.cssText='position:fixed;right:40px;bottom:40px;width:120px;height:120px;background:#d9a066';"
    "document.body.appendChild(own);"
    "own.addEventListener('dragstart',function(e){e.dataTransfer.setData('text/uri-list',SECRET);});";

// FNV-1a over bytes, as the large file's page computes it.
std::uint32_t Fnv1a(const std::string& bytes) {
    std::uint32_t hash = 0x811c9dc5u;
    for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    return hash;
}

// A number from a line of /proc/PID/status or io ("VmHWM:  1234 kB", "rchar: 5678").
std::optional<std::uint64_t> ProcessFigure(pid_t pid, const std::string& file, const std::string& name) {
    const auto text = e2e::ProcessFile::Read(pid, file);
    if (!text) return std::nullopt;
    std::istringstream in(*text);
    std::string key;
    std::uint64_t value = 0;
    while (in >> key) {
        if (key == name + ":" && in >> value) return value;
        std::string rest;
        std::getline(in, rest);
    }
    return std::nullopt;
}

class PlayerDrops : public OwnGamePage {
protected:
    PlayerDrops() : OwnGamePage("player-drops") {}

    void SetUp() override {
        GameWindow::SetUp();
        // A name with "%41" in it, which the engine reads as an escape unless told otherwise,
        // and a time of its own, which the engine's sandbox cannot see.
        file = pages.WriteFile("outside/存档 7%41.txt", "saved game 42");
        const timespec times[2] = {{1612325106, 789000000}, {1612325106, 789000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    }

    // Drags the files from the source to `to` until `arrived` holds, as often as a drop the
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

    // Drags the files to `to` once; true when the drop reached the end of its exchange.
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

    // The reports of the page from the second origin (a frame) that carry the key.
    std::vector<RequestRecord> FrameLogsWith(const std::string& key) const {
        std::vector<RequestRecord> found;
        for (auto& record : portal.RequestsTo("/log")) {
            if (record.QueryValue(key) && record.localPort == portal.FramePort()) found.push_back(std::move(record));
        }
        return found;
    }

    std::filesystem::path file;
};

TEST_F(PlayerDrops, APageThatTakesDropsGetsTheFileAndADropElsewhereLeavesTheGame) {
    const auto secret = pages.WriteFile("outside/secret.txt", "the player's secret");
    ASSERT_NO_FATAL_FAILURE(PlayOn("var SECRET='file://" + secret.string() + "';" + kDropZoneScript));
    const DragSource source(display, pages.Path(), {file});

    ASSERT_TRUE(DragUntil(source, InGamePage(200, 300), [&] { return !LogsWith("dropped").empty(); }))
        << source.Log() << Diagnostics();
    EXPECT_EQ(LogsWith("dropped").front().QueryValue("dropped"), "1") << Diagnostics();
    const auto read = WaitForLog("file", 1, 30s);
    ASSERT_TRUE(read.has_value()) << Diagnostics();
    EXPECT_EQ(read->QueryValue("file"), "存档 7%41.txt");
    EXPECT_EQ(read->QueryValue("text"), "saved game 42");
    EXPECT_EQ(read->QueryValue("size"), "13");
    EXPECT_EQ(read->QueryValue("type"), "text/plain");
    EXPECT_EQ(read->QueryValue("modified"), "1612325106789");
    EXPECT_TRUE(GamePageRunsOn());

    // Outside the page's drop zone the engine would show the file in the game's place.
    ASSERT_TRUE(DragOnce(source, InGamePage(area.width * 3 / 4, 300))) << source.Log();
    EXPECT_TRUE(GamePageRunsOn());
    EXPECT_EQ(LogsWith("dropped").size(), 1u) << Diagnostics();

    // A drag of the page's own names a file in its data: that grants the page nothing, nor do
    // the files of the drag before, which the page did not take.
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
    const DragSource source(display, pages.Path(), {file});
    ASSERT_TRUE(DragOnce(source, launcher.PageOnScreen({341, 175}))) << source.Log();
    EXPECT_TRUE(PageRunsOn("sign in"));
    EXPECT_TRUE(install->Running());
}

// A file far past what the client once read for a page: the page gets it at once and reads
// the part it wants, its timers keep their pace, and the interface process reads none of it.
TEST_F(PlayerDrops, ALargeFileCostsTheGameNothing) {
    constexpr std::uint64_t kSize = 200ull << 20;
    constexpr std::size_t kTail = 1 << 20;
    const auto large = pages.Path() / "outside" / "world.sav";
    std::string tail(kTail, '\0');
    std::uint32_t seed = 12345;
    for (char& c : tail) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    {
        // Sparse up to its last MiB: it takes the disk next to nothing.
        const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(kSize)), 0);
        ASSERT_EQ(::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(kSize - kTail)), static_cast<ssize_t>(kTail));
        ::close(fd);
    }
    // The page counts a 100 ms timer from the moment the drag comes in, and reports the worst
    // gap once it has read the file's last MiB.
    ASSERT_NO_FATAL_FAILURE(PlayOn(
        "var worst=0,last=performance.now();"
        "setInterval(function(){var now=performance.now();worst=Math.max(worst,now-last);last=now;},100);"
        "window.addEventListener('dragenter',function(){if(!window.counting){window.counting=1;worst=0;}},true);" +
        DropZone("var f=files[0];report('dropped='+files.length+'&size='+f.size);"
                 "f.slice(f.size-" + std::to_string(kTail) + ").arrayBuffer().then(function(b){"
                 "var v=new Uint8Array(b),h=0x811c9dc5;"
                 "for(var i=0;i<v.length;++i){h=Math.imul(h^v[i],16777619)>>>0;}"
                 "report('digest='+h+'&worst='+Math.round(worst));});")));
    const pid_t client = install->Pid();
    const auto peakBefore = ProcessFigure(client, "status", "VmHWM");
    const auto readBefore = ProcessFigure(client, "io", "rchar");
    ASSERT_TRUE(peakBefore && readBefore);

    const DragSource source(display, pages.Path(), {large});
    ASSERT_TRUE(DragUntil(source, InGamePage(200, 300), [&] { return !LogsWith("dropped").empty(); }))
        << source.Log() << Diagnostics();
    EXPECT_EQ(LogsWith("dropped").front().QueryValue("size"), std::to_string(kSize));
    const auto digest = WaitForLog("digest", 1, 60s);
    ASSERT_TRUE(digest.has_value()) << Diagnostics();
    EXPECT_EQ(digest->QueryValue("digest"), std::to_string(Fnv1a(tail)));

    // Reading a file whole and handing it over as text stalled the page's timer 5 s for 60 MiB
    // on a loaded machine (1.6 s on a quiet one), and would for 200 MiB over three times as
    // long; the engine's own reading of the part the page asks for stalls it next to nothing.
    const int worst = std::stoi(digest->QueryValue("worst").value_or("99999"));
    EXPECT_LT(worst, 2500) << "the page's 100 ms timer stalled " << worst << " ms";
    const auto peakAfter = ProcessFigure(client, "status", "VmHWM");
    const auto readAfter = ProcessFigure(client, "io", "rchar");
    ASSERT_TRUE(peakAfter && readAfter);
    std::cout << "worst timer gap " << worst << " ms; interface process peak " << *peakBefore / 1024 << " -> "
              << *peakAfter / 1024 << " MiB, read " << (*readAfter - *readBefore) / 1024 << " KiB\n";
    EXPECT_LT((*peakAfter - *peakBefore) * 1024, kSize / 4) << "the interface process grew with the file";
    EXPECT_LT(*readAfter - *readBefore, kSize / 4) << "the interface process read the file";
    EXPECT_TRUE(GamePageRunsOn());
}

// A drop hands a page 100 files at most, and regular files only: the page gets those, and the
// player is told of the rest over the game, without the keys or the pointer being taken from it.
TEST_F(PlayerDrops, WhatADropLeavesOutIsToldToThePlayer) {
    std::vector<std::filesystem::path> files = {pages.MakeDirectory("outside/saves"), pages.Path() / "outside" / "fifo.sav"};
    ASSERT_EQ(::mkfifo(files.back().c_str(), 0600), 0);
    for (int i = 0; i <= 100; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "outside/f%03d.txt", i);
        files.push_back(pages.WriteFile(name, std::to_string(i)));
    }
    ASSERT_NO_FATAL_FAILURE(PlayOn(DropZone("report('dropped='+files.length+'&last='+files[files.length-1].name);") +
                                   "window.addEventListener('mousedown',function(){report('pressed=1');},true);"
                                   "window.addEventListener('keydown',function(e){report('key='+e.key);},true);"));
    const DragSource source(display, pages.Path(), files);
    ASSERT_TRUE(DragUntil(source, InGamePage(200, 300), [&] { return !LogsWith("dropped").empty(); }))
        << source.Log() << Diagnostics();
    EXPECT_EQ(LogsWith("dropped").front().QueryValue("dropped"), "100") << Diagnostics();
    EXPECT_EQ(LogsWith("dropped").front().QueryValue("last"), "f099.txt");

    // The notice's dark panel at the foot of the page, in its middle.
    const int middle = area.x + area.width / 2;
    const int foot = area.y + area.height - layout::kGameBorder;
    std::optional<int> noticeAt;
    display.WaitForScreen(
        [&](const e2e::ScreenImage& image) {
            for (int y = foot - 1; y > foot - 200; --y) {
                if (image.Pixel(middle, y).Near({0x2a, 0x21, 0x1b}, 8)) {
                    noticeAt = y;
                    return true;
                }
            }
            return false;
        },
        e2e::ArtifactPath("PlayerDrops-notice.png"), 30s);
    ASSERT_TRUE(noticeAt.has_value()) << "no notice over the page; " << Diagnostics();
    for (const char* named : {"f100.txt", "saves", "fifo.sav"}) {
        EXPECT_EQ(CountInOutput(named), 1u) << named << " is not named in the log once; " << install->Output();
    }

    // A press on the notice reaches the game, and so do the keys after it.
    ASSERT_TRUE(display.ClickAt({middle, *noticeAt}));
    ASSERT_TRUE(WaitForLog("pressed", 1, 30s).has_value()) << Diagnostics();
    ASSERT_TRUE(display.Key("k"));
    const auto key = WaitForLog("key", 1, 30s);
    ASSERT_TRUE(key.has_value()) << display.FocusReport() << Diagnostics();
    EXPECT_EQ(key->QueryValue("key"), "k");

    // And it goes by itself, the game under it again.
    const auto noticeGone = [](const e2e::Rgb& colour) { return !colour.Near({0x2a, 0x21, 0x1b}, 8); };
    const auto after = display.WaitForPixel(middle, *noticeAt, noticeGone, e2e::ArtifactPath("PlayerDrops-notice-gone.png"), 60s);
    EXPECT_TRUE(after && noticeGone(after->Pixel(middle, *noticeAt))) << "the notice stays over the game";
    EXPECT_TRUE(GamePageRunsOn());
}

// The files of a drag reach only the drop the player made: not a drop the page makes itself
// while the drag is over it; and what the page then makes of them (an address of the file) is
// no use to a frame of another origin, nor to the page's next load.
TEST_F(PlayerDrops, AFileReachesOnlyTheDropThePlayerMade) {
    pages.WriteFile("frame.html",
                    "<!doctype html><script>"
                    "window.addEventListener('message',function(e){fetch(e.data).then(function(r){return r.text();})"
                    ".then(function(t){return 'read';},function(){return 'refused';}).then(function(how){"
                    "fetch('/log?frame_address='+how).finally(function(){parent.postMessage('tried','*');});});});"
                    "</script>");
    ASSERT_NO_FATAL_FAILURE(PlayOn(
        "var frame=document.createElement('iframe');frame.src=" + std::string("'") + portal.FrameUrl("/frame.html") + "';"
        "frame.style.cssText='position:fixed;right:0;top:0;width:40%;height:50%;border:0';"
        "document.body.appendChild(frame);"
        "var earlier=sessionStorage.getItem('address');"
        "if(earlier){fetch(earlier).then(function(){report('next_load=read');},function(){report('next_load=refused');});}"
        "var probe=document.createElement('div');document.body.appendChild(probe);var ownDrop=0;"
        "probe.addEventListener('drop',function(e){ownDrop=Math.max(ownDrop,e.dataTransfer.files.length);});"
        "window.addEventListener('message',function(e){if(e.data==='tried')location.reload();});" +
        DropZone("var f=files[0],address=URL.createObjectURL(f);"
                 "report('dropped='+files.length+'&own_drop='+ownDrop);"
                 "fetch(address).then(function(r){return r.text();}).then(function(t){report('own_address='+encodeURIComponent(t));"
                 "sessionStorage.setItem('address',address);frame.contentWindow.postMessage(address,'*');});") +
        "zone.addEventListener('dragover',function(){var t=new DataTransfer();"
        "probe.dispatchEvent(new DragEvent('drop',{dataTransfer:t,bubbles:true,cancelable:true}));});"));
    const DragSource source(display, pages.Path(), {file});
    ASSERT_TRUE(DragUntil(source, InGamePage(200, 300), [&] { return !LogsWith("dropped").empty(); }))
        << source.Log() << Diagnostics();
    EXPECT_EQ(LogsWith("dropped").front().QueryValue("dropped"), "1") << Diagnostics();
    EXPECT_EQ(LogsWith("dropped").front().QueryValue("own_drop"), "0") << "a drop the page made got the player's file";
    const auto own = WaitForLog("own_address", 1, 30s);
    ASSERT_TRUE(own.has_value()) << Diagnostics();
    EXPECT_EQ(own->QueryValue("own_address"), "saved game 42");

    ASSERT_TRUE(e2e::WaitUntil([&] { return !FrameLogsWith("frame_address").empty(); }, 30s)) << Diagnostics();
    EXPECT_EQ(FrameLogsWith("frame_address").front().QueryValue("frame_address"), "refused");
    const auto next = WaitForLog("next_load", 1, 30s);
    ASSERT_TRUE(next.has_value()) << Diagnostics();
    EXPECT_EQ(next->QueryValue("next_load"), "refused");
}

}  // namespace
}  // namespace game_window_test
