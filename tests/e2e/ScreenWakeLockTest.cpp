// The game keeps the screen on only while the desktop does: a page's screen wake lock in the
// game window reaches the desktop portal (or, without one, the screen saver) on the test's
// bus, and ends there however the lock ends: the page lets go, reloads or leaves, its process
// dies, the window goes to the tray, the client ends, the desktop's service goes. The sign-in
// page, frames and a page without a desktop service to ask are refused as browsers refuse.
#include <cstdio>
#include <sstream>
#include <thread>

#include "FrameActions.h"
#include "InhibitService.h"
#include "OwnGamePage.h"
#include "WindowManagerClose.h"

namespace game_window_test {
namespace {

using e2e::InhibitService;

constexpr const char* kReport = "function report(what){return fetch('/log?'+what,{cache:'no-store'}).catch(function(){});}";
// What the client tells the page of the reason, in the player's language (the client speaks
// Chinese here).
constexpr const char* kReason = "游戏让屏幕保持常亮";

class ScreenWakeLock : protected OwnPages, public GameWindow {
protected:
    ScreenWakeLock() : OwnPages("wakelock"), GameWindow(pages.Path()) { clientArguments = {"--verbose"}; }

    void SetUp() override {
        GameWindow::SetUp();
        bus = std::make_unique<e2e::SessionBus>();
        // No page here plays, and no sound server is started for one: none is to be found.
        clientEnvironment.Set("PULSE_SERVER", "unix:" + (noSoundServer.Path() / "none").string());
        WritePages();
    }

    void TearDown() override {
        // The client goes before the desktop's services it used, which go before their bus.
        install.reset();
        services.clear();
        GameWindow::TearDown();
    }

    InhibitService& StartService(InhibitService::Kind kind,
                                 std::chrono::milliseconds answerDelay = std::chrono::milliseconds::zero()) {
        services.push_back(std::make_unique<InhibitService>(display, *bus, kind, answerDelay));
        return *services.back();
    }

    void WritePages() {
        // The sign-in page asks once it shows, then goes on to the game.
        pages.WriteFile("start.html",
                        std::string("<!doctype html><html><head><meta charset=utf-8><title>sign in</title></head><body>"
                                    "<script>") + kReport +
                            "function ask(){navigator.wakeLock.request('screen').then(function(){return report('signin=locked');},"
                            "function(e){return report('signin='+encodeURIComponent(e.name+': '+e.message));})"
                            ".then(function(){location.href='/game.html?play.htm';});}"
                            "if(document.visibilityState==='visible')ask();else document.addEventListener("
                            "'visibilitychange',function once(){if(document.visibilityState!=='visible')return;"
                            "document.removeEventListener('visibilitychange',once);ask();});"
                            "</script></body></html>");
        // The game runs the test's commands (commands.txt, one "number word" a line) that came
        // after its load, and reports what became of its locks. A frame of its own origin asks
        // on a click of the player's; one of another origin tries the client's channel itself.
        pages.WriteFile("commands.txt", "");
        pages.WriteFile(
            "game.html",
            std::string("<!doctype html><html><head><meta charset=utf-8><title>Varnholt - wake lock</title><style>"
                        "html,body{margin:0;height:100%;background:#1d5b4f}"
                        "iframe{position:fixed;top:0;width:25%;height:100%;border:0}</style></head><body>"
                        "<iframe id=own src='/frame.html' style='right:0'></iframe>"
                        "<iframe src='") + portal.FrameUrl("/forge.html") + "' style='right:25%'></iframe><script>" +
                kReport +
                "var load=Math.random().toString(36).slice(2),locks=[],done=-1;"
                "function tell(what){return report(what+'&load='+load);}"
                "function run(word,number){"
                "if(word==='request'){navigator.wakeLock.request('screen').then(function(s){locks.push(s);var n=locks.length;"
                "s.onrelease=function(){tell('ended='+n+'&released='+s.released);};"
                "tell('lock='+n+'&type='+s.type+'&held='+!s.released+'&sentinel='+(s instanceof WakeLockSentinel));},"
                "function(e){tell('refused='+encodeURIComponent(e.name+': '+e.message));});}"
                "else if(word==='release'){var s=locks[number-1];s.release().then(function(){"
                "tell('let_go='+number+'&after='+s.released);});}"
                "else if(word==='reload'){location.reload();}"
                "else if(word==='leave'){location.href='/other.html';}}"
                "function poll(){fetch('/commands.txt',{cache:'no-store'}).then(function(r){return r.text();})"
                ".then(function(text){var lines=text.split('\\n');lines.pop();"
                "if(done<0){done=lines.length;tell('ready=1');}"
                "for(;done<lines.length;++done){var w=lines[done].split(' ');run(w[1],Number(w[2]));}})"
                ".catch(function(){}).then(function(){setTimeout(poll,100);});}"
                "poll();</script></body></html>");
        pages.WriteFile("frame.html",
                        std::string("<!doctype html><html><body style='margin:0;height:100vh;background:#8a6d1f'><script>") +
                            kReport +
                            "document.body.onclick=function(){navigator.wakeLock.request('screen').then("
                            "function(){report('frame=locked');},function(e){report('frame='+e.name);});};"
                            "</script></body></html>");
        pages.WriteFile("forge.html",
                        std::string("<!doctype html><html><body><script>") + kReport +
                            "try{window.webkit.messageHandlers.varnholtWakeLock.postMessage("
                            "{token:'guess',document:'forged',request:1}).then(function(){report('forged=locked');},"
                            "function(){report('forged=refused');});}catch(e){report('forged='+e.name);}"
                            "</script></body></html>");
        pages.WriteFile("other.html", std::string("<!doctype html><title>Varnholt - elsewhere</title><script>") +
                                          kReport + "report('other=1');</script>");
    }

    // Enters the game and waits until its page runs the test's commands.
    void EnterGame() {
        // The sign-in page goes on by itself: the launcher may be gone before anybody sees it.
        Start("page=" + portal.Url("/start.html"));
        ASSERT_NO_FATAL_FAILURE(WaitForGameWindow());
        ASSERT_TRUE(WaitForReady(1)) << Diagnostics();
    }

    // The count-th load of the game page (from 1) runs commands.
    bool WaitForReady(std::size_t count) const {
        return e2e::WaitUntil([&] { return Values("ready").size() >= count; }, 60s);
    }

    // The game page runs this command next.
    void Command(const std::string& command) {
        commands << ++commandCount << ' ' << command << '\n';
        pages.WriteFile("commands.txt", commands.str());
    }

    // Every value the pages reported under the key, from both origins, oldest first.
    std::vector<std::string> Values(const std::string& key) const {
        std::vector<std::string> values;
        for (const auto& record : portal.RequestsTo("/log")) {
            if (const auto value = record.QueryValue(key)) values.push_back(*value);
        }
        return values;
    }
    std::optional<std::string> WaitForValue(const std::string& key, std::size_t count = 1) const {
        std::optional<std::string> value;
        e2e::WaitUntil(
            [&] {
                const auto values = Values(key);
                if (values.size() >= count) value = values[count - 1];
                return value.has_value();
            },
            60s);
        return value;
    }

    // The game asks for a lock and gets the count-th one of its page.
    ::testing::AssertionResult Lock(std::size_t count, const InhibitService& service) {
        Command("request");
        const auto locked = WaitForValue("lock", Values("lock").size() + 1);
        if (!locked) return ::testing::AssertionFailure() << "no lock; refused: " << Joined(Values("refused")) << Diagnostics();
        if (*locked != std::to_string(count)) return ::testing::AssertionFailure() << "lock " << *locked;
        if (!service.WaitUntilHeld(1, 30s)) return ::testing::AssertionFailure() << "not held\n" << service.Log();
        return ::testing::AssertionSuccess();
    }

    // The desktop's inhibition ended at the client's word, not with its connection.
    static ::testing::AssertionResult EndedByTheClient(const InhibitService& service) {
        if (!service.WaitUntilHeld(0, 30s)) {
            return ::testing::AssertionFailure() << "still inhibited\n" << service.Log();
        }
        for (const auto& event : service.Events()) {
            if (event.what == "gone") return ::testing::AssertionFailure() << "left to the bus\n" << service.Log();
        }
        return ::testing::AssertionSuccess();
    }

    static std::string Joined(const std::vector<std::string>& values) {
        std::string text;
        for (const auto& value : values) text += value + "; ";
        return text;
    }

    std::size_t Inhibitions(const InhibitService& service) const {
        std::size_t count = 0;
        for (const auto& event : service.Events()) count += event.what == "inhibit" ? 1 : 0;
        return count;
    }

    e2e::ScreenPoint InGamePage(layout::Point inPage) const {
        return {area.x + layout::kGameWebViewOrigin.x + inPage.x, area.y + layout::kGameWebViewOrigin.y + inPage.y};
    }

    e2e::TempDirectory noSoundServer{"no-sound"};
    std::vector<std::unique_ptr<InhibitService>> services;
    e2e::FrameActions actions{display};
    std::unique_ptr<e2e::TrayHost> tray;
    std::ostringstream commands;
    int commandCount = 0;
};

// With both services on the bus the portal is asked, with the game window and the reason, once
// however many locks the page holds; the page's release, a reload and a page leaving end it.
// The sign-in page, a frame of the game's origin on a click, and a frame of another origin that
// posts to the client itself get nothing.
TEST_F(ScreenWakeLock, ThePortalKeepsTheScreenOnWhileTheGamePageHoldsALock) {
    InhibitService& portalService = StartService(InhibitService::Kind::Portal);
    InhibitService& screenSaver = StartService(InhibitService::Kind::ScreenSaver);
    ASSERT_NO_FATAL_FAILURE(EnterGame());
    EXPECT_EQ(WaitForValue("signin"), "NotAllowedError: The screen is not kept on for this page.") << Diagnostics();
    EXPECT_EQ(WaitForValue("forged"), "refused") << Diagnostics();

    ASSERT_TRUE(Lock(1, portalService));
    const auto granted = portalService.Held().front();
    char window[32];
    std::snprintf(window, sizeof window, "x11:%lx", static_cast<unsigned long>(game));
    EXPECT_EQ(granted.subject, window) << "the portal is told the game window";
    EXPECT_EQ(granted.flags, 8u) << "idleness";
    EXPECT_EQ(granted.reason, kReason);
    const auto firstLock = LogsWith("lock").back();
    EXPECT_EQ(firstLock.QueryValue("type"), "screen");
    EXPECT_EQ(firstLock.QueryValue("held"), "true");
    EXPECT_EQ(firstLock.QueryValue("sentinel"), "true") << "a WakeLockSentinel, as the engine's own";

    // A second lock shares the inhibition; the first one let go keeps it for the second.
    ASSERT_TRUE(Lock(2, portalService));
    Command("release 1");
    EXPECT_EQ(WaitForValue("ended"), "1") << Diagnostics();
    EXPECT_EQ(WaitForValue("released"), "true") << "the sentinel, in its release event";
    EXPECT_EQ(WaitForValue("after"), "true") << "the sentinel, once release() resolved";
    Command("release 2");
    EXPECT_TRUE(EndedByTheClient(portalService));
    EXPECT_EQ(Inhibitions(portalService), 1u) << portalService.Log();

    // A frame of the game's own origin asks on the player's click: the engine's own lock.
    area = display.Geometry(game).value_or(area);
    const auto frame = InGamePage({area.width - area.width / 8, area.height / 2});
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            display.ClickAt(frame);
            return e2e::WaitUntil([&] { return !Values("frame").empty(); }, 3s);
        },
        60s));
    EXPECT_EQ(WaitForValue("frame"), "NotAllowedError") << Diagnostics();

    ASSERT_TRUE(Lock(3, portalService));
    Command("reload");
    EXPECT_TRUE(EndedByTheClient(portalService)) << "a reload";
    ASSERT_TRUE(WaitForReady(2)) << Diagnostics();

    ASSERT_TRUE(Lock(1, portalService));
    Command("leave");
    ASSERT_TRUE(WaitForValue("other").has_value()) << Diagnostics();
    EXPECT_TRUE(EndedByTheClient(portalService)) << "the page left";
    EXPECT_EQ(Inhibitions(portalService), 3u) << portalService.Log();
    EXPECT_TRUE(screenSaver.Events().empty()) << screenSaver.Log();
}

// With the screen saver alone: its Inhibit names the client; the web process dying, the tray and
// the client ending each give the screen back, the last before the client is gone.
TEST_F(ScreenWakeLock, TheScreenSaverKeepsItOnUntilTheProcessDiesTheTrayOrTheEnd) {
    InhibitService& screenSaver = StartService(InhibitService::Kind::ScreenSaver);
    tray = std::make_unique<e2e::TrayHost>(display);
    ASSERT_TRUE(tray->WaitUntilShown()) << "trayer did not show its panel:\n" << tray->Log();
    ASSERT_NO_FATAL_FAILURE(EnterGame());

    ASSERT_TRUE(Lock(1, screenSaver));
    EXPECT_EQ(screenSaver.Held().front().subject, "Varnholt");
    EXPECT_EQ(screenSaver.Held().front().reason, kReason);
    ASSERT_GT(KillWebProcesses(install->Pid()), 0u);
    EXPECT_TRUE(EndedByTheClient(screenSaver)) << "the web process died";
    ASSERT_TRUE(WaitForReady(2)) << "the game page was not loaded again; " << Diagnostics();
    // At once, not when the page the client loads again takes the dead one's place.
    const std::string output = install->Output();
    const std::string reload = "request sent: " + portal.Url("/game.html");
    const auto reloaded = output.find(reload, output.find(reload) + 1);
    EXPECT_LT(output.find("the screen saver may blank the screen again"), reloaded) << output;

    // Into the tray: the page hears that its lock ended.
    ASSERT_TRUE(Lock(1, screenSaver));
    area = display.Geometry(game).value_or(area);
    ASSERT_TRUE(actions.GlidePointer(caption::kMinimise.Centre(area)) && display.Click());
    ASSERT_TRUE(display.WaitForWindowGone(game, 60s)) << Evidence("minimised");
    EXPECT_TRUE(EndedByTheClient(screenSaver)) << "the window went to the tray";
    EXPECT_EQ(WaitForValue("ended"), "1") << "the page was not told; " << Diagnostics();

    // Back from the tray, the page asks again; the client closes and gives it back first.
    const auto icon = actions.WaitForTrayIcon(60s);
    ASSERT_TRUE(icon.has_value()) << Evidence("tray");
    const e2e::ScreenPoint iconCentre{icon->x + icon->width / 2, icon->y + icon->height / 2};
    ASSERT_TRUE(actions.GlidePointer(iconCentre) && actions.DoubleClick(iconCentre));
    ASSERT_TRUE(display.WaitForWindow("^Varnholt - ", 60s).has_value()) << Evidence("shown");
    ASSERT_TRUE(Lock(2, screenSaver));
    ASSERT_TRUE(e2e::CloseUntilWindowShows(display, game, "^关闭提示$", 60s).has_value()) << Diagnostics();
    ASSERT_TRUE(Answer("关闭提示", "alt+y")) << Diagnostics();
    ASSERT_TRUE(install->WaitForExit(60s).has_value()) << Diagnostics();
    const auto restarted = install->GuardOtherInstances(30s);
    EXPECT_TRUE(EndedByTheClient(screenSaver)) << "the client ended";
    EXPECT_EQ(Inhibitions(screenSaver), 3u) << screenSaver.Log();
}

// The desktop ending an inhibition it granted ends the lock, and the page hears it: a portal
// whose backend fails the request, a screen saver that goes away. With no service left the
// page is refused, never told "locked".
TEST_F(ScreenWakeLock, WithoutADesktopServiceThePageIsRefused) {
    StartService(InhibitService::Kind::FailingPortal);
    ASSERT_NO_FATAL_FAILURE(EnterGame());
    Command("request");
    EXPECT_EQ(WaitForValue("ended"), "1") << "the page was not told that the portal failed; " << Diagnostics();
    EXPECT_EQ(services.front()->Events().size(), 2u) << "granted and failed, nothing else\n" << services.front()->Log();
    services.clear();

    InhibitService& screenSaver = StartService(InhibitService::Kind::ScreenSaver);
    ASSERT_TRUE(Lock(2, screenSaver));
    services.clear();
    EXPECT_EQ(WaitForValue("ended", 2), "2") << "the page was not told that the screen saver went; " << Diagnostics();

    Command("request");
    EXPECT_EQ(WaitForValue("refused"), "NotAllowedError: The desktop does not keep the screen on.") << Diagnostics();
    EXPECT_EQ(Values("lock").size(), 2u);
}

// A desktop slow to answer: what it grants after the client stopped waiting (10 s), or after
// the page that asked has gone, is given back as soon as it comes, by the client's word.
struct SlowDesktop {
    const char* name;
    InhibitService::Kind kind;
    std::chrono::milliseconds answerDelay;
    bool pageLeaves;  // the page goes while the answer is on its way
};

void PrintTo(const SlowDesktop& desktop, std::ostream* out) { *out << desktop.name; }

class ScreenWakeLockOnASlowDesktop : public ScreenWakeLock, public ::testing::WithParamInterface<SlowDesktop> {};

TEST_P(ScreenWakeLockOnASlowDesktop, ALateAnswerIsGivenBackAtOnce) {
    InhibitService& service = StartService(GetParam().kind, GetParam().answerDelay);
    ASSERT_NO_FATAL_FAILURE(EnterGame());
    Command("request");
    ASSERT_TRUE(e2e::WaitUntil([&] { return !service.Events().empty(); }, 60s)) << service.Log();
    if (GetParam().pageLeaves) {
        Command("leave");
        ASSERT_TRUE(WaitForValue("other").has_value()) << Diagnostics();
    } else {
        EXPECT_EQ(WaitForValue("refused"), "NotAllowedError: The desktop does not keep the screen on.") << Diagnostics();
    }
    ASSERT_TRUE(e2e::WaitUntil([&] { return Inhibitions(service) == 1; }, 60s)) << "never granted\n" << service.Log();
    EXPECT_TRUE(EndedByTheClient(service));
    EXPECT_TRUE(Values("lock").empty()) << "the page was told it holds a lock nobody keeps";
}

INSTANTIATE_TEST_SUITE_P(
    GameWindow, ScreenWakeLockOnASlowDesktop,
    ::testing::Values(SlowDesktop{"PortalAfterTheWait", InhibitService::Kind::Portal, 12s, false},
                      SlowDesktop{"ScreenSaverAfterTheWait", InhibitService::Kind::ScreenSaver, 12s, false},
                      SlowDesktop{"ScreenSaverAfterThePageLeft", InhibitService::Kind::ScreenSaver, 3s, true}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace game_window_test
