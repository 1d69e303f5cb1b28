// A game window on a page of the test's own that says it is alive: a page that reports its
// load and then, every half second, that it still runs, each time with an id of its load. A
// page that was replaced or reloaded reports another id, so a test can tell that the game the
// player was in runs on through what it did.
#pragma once

#include <string>

#include "GameWindowFixture.h"
#include "TempDirectory.h"

namespace game_window_test {

// The test's own pages, which the portal serves in place of the demo's: a base of the
// fixture's, so that the folder is there before the portal and outlasts it.
struct OwnPages {
    explicit OwnPages(const std::string& name) : pages(name) {}
    // The sign-in page the client starts on, which sends it on to game.html at once: the
    // game window opens on it.
    void WriteStartPage() {
        pages.WriteFile("start.html", "<!doctype html><script>location.href='/game.html?play.htm';</script>");
    }
    e2e::TempDirectory pages;
};

class OwnGamePage : protected OwnPages, public GameWindow {
protected:
    static constexpr const char* kOwnGameTitle = "Varnholt - own page";

    explicit OwnGamePage(const std::string& name) : OwnPages(name), GameWindow(pages.Path()) {}

    // A page with one link over all of it (`#link`), that reports its load and that it is
    // alive, then runs `script`; `head` goes into its head.
    void WritePage(const std::string& name, const std::string& title, const std::string& script,
                   const std::string& head = "") {
        pages.WriteFile(name, "<!doctype html><html><head><meta charset=utf-8><title>" + title +
                                  "</title><style>html,body{margin:0;height:100%;background:#1d5b4f}"
                                  "a{display:block;width:100%;height:100%}</style>" + head +
                                  "</head><body><a id=link></a><script>"
                                  "var load=Math.random().toString(36).slice(2);"
                                  "function report(what){fetch('/log?'+what+'&load='+load,{cache:'no-store'})"
                                  ".catch(function(){});}"
                                  "report('loaded=1');setInterval(function(){report('alive=1');},500);" +
                                  script + "</script></body></html>");
    }

    // Enters the game window on game.html, which runs `gameScript`.
    void PlayOn(const std::string& gameScript, const std::string& head = "") {
        WritePage("game.html", kOwnGameTitle, gameScript, head);
        WriteStartPage();
        Install({"page=" + portal.Url("/start.html")});
        BeforeStart();
        StartInstalledClient();
        WaitForGameWindow();
        ASSERT_TRUE(WaitForLog("loaded", 1, 60s).has_value()) << Diagnostics();
        gameLoad = *LogsWith("loaded").front().QueryValue("load");
    }

    // What a test prepares in the installed client's home before it starts.
    virtual void BeforeStart() {}

    // The page first loaded is still the one running: it goes on reporting, nothing loaded in
    // its place, and the window still shows it.
    ::testing::AssertionResult GamePageRunsOn() const { return PageRunsOn(kOwnGameTitle); }
    ::testing::AssertionResult PageRunsOn(const std::string& title) const {
        const auto alive = [&] {
            std::size_t count = 0;
            for (const auto& record : LogsWith("alive")) count += record.QueryValue("load") == gameLoad ? 1 : 0;
            return count;
        };
        const std::size_t before = alive();
        if (!e2e::WaitUntil([&] { return alive() >= before + 2; }, 30s)) {
            return ::testing::AssertionFailure() << "the page stopped; " << Diagnostics();
        }
        if (LogsWith("loaded").size() != 1) {
            return ::testing::AssertionFailure() << "the page was loaded again or replaced; " << Diagnostics();
        }
        if (game != 0 && display.WindowName(game) != title) {
            return ::testing::AssertionFailure() << "the window shows '" << display.WindowName(game) << "'";
        }
        return ::testing::AssertionSuccess();
    }

    std::size_t CountInOutput(const std::string& text) const {
        const std::string output = install->Output();
        std::size_t count = 0;
        for (auto at = output.find(text); at != std::string::npos; at = output.find(text, at + 1)) ++count;
        return count;
    }

    std::string gameLoad;
};

}  // namespace game_window_test
