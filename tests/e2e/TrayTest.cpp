// The game window's tray icon on a real display: its menu (a pick, a dismissal, quitting
// from it), its tooltip, and minimising with and without a tray to hold the icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "CaptionButton.h"
#include "ClientFixture.h"

using namespace std::chrono_literals;
using e2e::ScreenPoint;

namespace {

enum class Tray { None, XEmbed };

// What a sanitizer build of the client prints when it finds a fault.
bool HasSanitizerReport(const std::string& output) {
    return output.find("AddressSanitizer") != std::string::npos || output.find("runtime error:") != std::string::npos ||
           output.find("LeakSanitizer") != std::string::npos;
}

class TrayTest : public e2e::ClientFixture {
protected:
    // The game window, straight from a start page that hands the launcher the game address;
    // on the session's bus when the test started one.
    void EnterGame(Tray withTray) {
        if (withTray == Tray::XEmbed) {
            ASSERT_NO_FATAL_FAILURE(StartTray());
        }
        Install({"page=" + portal.EntryUrl(gamePage)});
        LaunchInstalled();
        const auto window = display.WaitForWindow("^Varnholt - ", 60s);
        ASSERT_TRUE(window.has_value()) << Evidence("entry");
        game = *window;
        ASSERT_TRUE(WaitForMaximised(30s)) << Evidence("entry");
    }

    e2e::WindowGeometry Window() const { return display.Geometry(game).value_or(e2e::WindowGeometry{}); }

    bool WaitForMaximised(std::chrono::milliseconds timeout = 30s) const {
        return e2e::WaitUntil(
            [&] {
                const auto window = Window();
                return window.x == 0 && window.y == 0 && window.width == display.Width() && actions.IsViewable(game) &&
                       actions.HasNetWmState(game, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                       !actions.HasNetWmState(game, "_NET_WM_STATE_HIDDEN");
            },
            timeout);
    }

    // Listed by the window manager, as taskbars show.
    bool Managed() const {
        const auto managed = actions.ManagedWindows();
        return std::find(managed.begin(), managed.end(), game) != managed.end();
    }

    void Minimise() {
        ASSERT_TRUE(actions.GlidePointer(e2e::caption::kMinimise.Centre(Window())));
        ASSERT_TRUE(display.Click());
    }

    // Minimised into the tray: unmapped and out of the taskbar.
    void MinimiseIntoTheTray() {
        ASSERT_NO_FATAL_FAILURE(Minimise());
        ASSERT_TRUE(display.WaitForWindowGone(game, 30s)) << Evidence("minimised");
        ASSERT_TRUE(e2e::WaitUntil([&] { return !Managed(); }, 30s)) << Evidence("minimised");
    }

    // The icon embedded in the tray's panel.
    std::optional<e2e::WindowGeometry> WaitForIcon() const { return actions.WaitForTrayIcon(30s); }

    // Opens the icon's menu with the right button; its geometry once it is on screen.
    std::optional<e2e::WindowGeometry> OpenTrayMenu() {
        const auto icon = WaitForIcon();
        if (!icon) return std::nullopt;
        if (!actions.GlidePointer(Centre(*icon)) || !display.Click(3)) return std::nullopt;
        return actions.WaitForPopupMenu(30s);
    }

    static ScreenPoint Centre(const e2e::WindowGeometry& area) {
        return {area.x + area.width / 2, area.y + area.height / 2};
    }

    // Picks the item this many quarters down the menu.
    ::testing::AssertionResult PickMenuItem(const e2e::WindowGeometry& menu, int quarters) const {
        const auto picked = actions.PickMenuItem(menu, quarters, 30s);
        if (!picked) return ::testing::AssertionFailure() << picked.message() << "; " << Evidence("menu");
        return picked;
    }

    // What timers-play.html reported of its ticks and frames, in the order it came.
    struct TimerReport {
        std::string state;  // "visible" or "hidden"
        long ticks = 0;
        long frames = 0;
        long at = 0;  // the page's clock, ms
    };
    std::vector<TimerReport> TimerReports(const std::string& state) const {
        std::vector<TimerReport> reports;
        for (const auto& record : portal.RequestsTo("/log")) {
            if (record.QueryValue("timers") != state) continue;
            const auto number = [&](const char* name) { return std::stol(record.QueryValue(name).value_or("0")); };
            reports.push_back({state, number("ticks"), number("frames"), number("at")});
        }
        return reports;
    }
    static std::string Describe(const std::vector<TimerReport>& reports) {
        std::string text;
        for (const auto& r : reports) {
            text += r.state + " at " + std::to_string(r.at) + " ms: " + std::to_string(r.ticks) + " ticks, " +
                    std::to_string(r.frames) + " frames\n";
        }
        return text;
    }

    e2e::FrameActions actions{display};
    e2e::WindowId game = 0;
    std::string gamePage = "/game/play.html";
};

}  // namespace

TEST_F(TrayTest, QuittingFromTheTrayMenuEndsThisInstanceCleanly) {
    ASSERT_NO_FATAL_FAILURE(EnterGame(Tray::XEmbed));
    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());  // the maximised window covers the panel
    const auto menu = OpenTrayMenu();
    ASSERT_TRUE(menu.has_value()) << "the tray menu did not open; " << Evidence("menu");
    ASSERT_TRUE(PickMenuItem(*menu, 3));  // 退出

    const auto question = display.WaitForWindow("^关闭提示$", 30s);
    ASSERT_TRUE(question.has_value()) << Evidence("question");
    ASSERT_TRUE(display.Activate(*question) && display.Key("alt+y"));
    const auto status = install->WaitForExit(60s);
    // The new instance a confirmed close starts, ended by the test.
    const auto restarted = install->GuardOtherInstances(30s);
    ASSERT_TRUE(status.has_value()) << Evidence("exit");
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << "\n" << install->Output();
    EXPECT_FALSE(HasSanitizerReport(install->Output())) << install->Output();
    EXPECT_EQ(restarted.size(), 1u);
}

TEST_F(TrayTest, ADismissedTrayMenuStillShowsTheWindowMaximisedInFront) {
    ASSERT_NO_FATAL_FAILURE(EnterGame(Tray::XEmbed));
    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());
    const auto menu = OpenTrayMenu();
    ASSERT_TRUE(menu.has_value()) << "the tray menu did not open; " << Evidence("menu");
    // Closed without a choice: a click on the empty desktop beside the panel.
    ASSERT_TRUE(actions.GlidePointer({display.Width() / 2, display.Height() / 2}) && display.Click());
    EXPECT_TRUE(WaitForMaximised()) << Evidence("dismissed");
    EXPECT_TRUE(Managed()) << "not back in the taskbar";
    EXPECT_TRUE(install->Running());
}

TEST_F(TrayTest, MinimisingKeepsTheTaskbarEntryUntilATrayCanShowTheIcon) {
    ASSERT_NO_FATAL_FAILURE(EnterGame(Tray::None));
    // No tray anywhere: an ordinary iconify, still in the taskbar.
    ASSERT_NO_FATAL_FAILURE(Minimise());
    ASSERT_TRUE(e2e::WaitUntil([&] { return actions.HasNetWmState(game, "_NET_WM_STATE_HIDDEN"); }, 30s))
        << Evidence("iconified");
    EXPECT_FALSE(e2e::WaitUntil([&] { return !Managed(); }, 3s)) << "withdrawn with no tray; " << Evidence("iconified");

    // A tray turns up: the next minimise goes into it.
    ASSERT_NO_FATAL_FAILURE(StartTray());
    ASSERT_TRUE(WaitForIcon().has_value()) << "no tray icon; " << Evidence("tray");
    ASSERT_TRUE(display.Activate(game));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !actions.HasNetWmState(game, "_NET_WM_STATE_HIDDEN"); }, 30s));
    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());

    // The tray goes away: the window comes back rather than staying out of reach.
    tray.reset();
    EXPECT_TRUE(e2e::WaitUntil([&] { return actions.IsViewable(game) && Managed(); }, 30s))
        << "the window stayed hidden; " << Evidence("tray-gone");
}

TEST_F(TrayTest, TheIconShowsItsTooltip) {
    ASSERT_NO_FATAL_FAILURE(EnterGame(Tray::XEmbed));
    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());
    const auto icon = WaitForIcon();
    ASSERT_TRUE(icon.has_value());
    ASSERT_TRUE(actions.GlidePointer({icon->x + icon->width / 2, icon->y + icon->height / 2}));
    // A tooltip is a window of the client's own with the tooltip type.
    std::string types;
    const bool shown = e2e::WaitUntil(
        [&] {
            for (const auto window : actions.WindowsOfClass(e2e::ClientInstall::kWindowClassPattern)) {
                const std::string type = actions.Property(window, "_NET_WM_WINDOW_TYPE");
                types += type + "; ";
                if (type.find("_NET_WM_WINDOW_TYPE_TOOLTIP") != std::string::npos) return true;
            }
            return false;
        },
        30s);
    EXPECT_TRUE(shown) << "no tooltip over the icon (" << types.substr(0, 300) << "); " << Evidence("tooltip");
}

TEST_F(TrayTest, OnADesktopWithACompositorAndASessionBusTheIconActsAndPrintsNoCritical) {
    display.StartCompositor();
    bus = std::make_unique<e2e::SessionBus>();
    ASSERT_NO_FATAL_FAILURE(EnterGame(Tray::XEmbed));
    const size_t before = install->Output().size();

    // A double click on the icon shows the window maximised.
    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());
    const auto icon = WaitForIcon();
    ASSERT_TRUE(icon.has_value()) << "no tray icon; " << Evidence("tray");
    ASSERT_TRUE(actions.GlidePointer(Centre(*icon)) && actions.DoubleClick(Centre(*icon)));
    EXPECT_TRUE(WaitForMaximised()) << "the double click did not show the window; " << Evidence("activated");

    // The menu's first pop-up and its "显示".
    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());
    const auto menu = OpenTrayMenu();
    ASSERT_TRUE(menu.has_value()) << "the tray menu did not open; " << Evidence("menu");
    ASSERT_TRUE(PickMenuItem(*menu, 1));
    EXPECT_TRUE(WaitForMaximised()) << Evidence("shown");

    const std::string traySession = install->Output().substr(before);
    EXPECT_EQ(traySession.find("CRITICAL"), std::string::npos) << traySession;
}

// A second start on the desktop's bus brings the game window out of the tray, as the icon does.
TEST_F(TrayTest, ASecondStartBringsTheGameWindowBackFromTheTray) {
    bus = std::make_unique<e2e::SessionBus>();
    ASSERT_NO_FATAL_FAILURE(EnterGame(Tray::XEmbed));
    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());

    e2e::ClientInstall second({.configLines = {"page=" + portal.EntryUrl(gamePage)}});
    const e2e::Environment onTheBus = e2e::Environment::Empty().Set("DBUS_SESSION_BUS_ADDRESS", bus->Address());
    second.Start(display, {}, &onTheBus);
    const auto status = second.WaitForExit(60s);
    ASSERT_TRUE(status.has_value()) << second.Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << second.Output();
    EXPECT_TRUE(WaitForMaximised()) << "the game window stayed in the tray; " << Evidence("second-start");
    EXPECT_TRUE(install->Running());
}

TEST_F(TrayTest, TheIconShowsTheWindowOnALeftDoubleClickAndOpensTheMenuOnTheRightButtonsRelease) {
    ASSERT_NO_FATAL_FAILURE(EnterGame(Tray::XEmbed));
    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());
    const auto icon = WaitForIcon();
    ASSERT_TRUE(icon.has_value()) << "no tray icon; " << Evidence("tray");
    ASSERT_TRUE(actions.GlidePointer(Centre(*icon)));

    // What must not happen is watched for a while: the menu and the window come within a
    // second when they do, even on a loaded machine.
    // A single left click and a middle click do nothing.
    for (const int button : {1, 2}) {
        SCOPED_TRACE("button " + std::to_string(button));
        ASSERT_TRUE(display.Click(button));
        EXPECT_FALSE(actions.WaitForPopupMenu(1500ms).has_value()) << Evidence("single-click");
        EXPECT_FALSE(actions.IsViewable(game)) << Evidence("single-click");
    }
    // A left double click shows the window maximised, without the menu.
    ASSERT_TRUE(actions.DoubleClick(Centre(*icon)));
    EXPECT_TRUE(WaitForMaximised()) << "the double click did not show the window; " << Evidence("double-click");
    EXPECT_FALSE(actions.WaitForPopupMenu(0ms).has_value());

    // The right button opens the menu when it is let go, not when it goes down.
    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());
    ASSERT_TRUE(actions.GlidePointer(Centre(*icon)) && actions.ButtonDown(3));
    EXPECT_FALSE(actions.WaitForPopupMenu(1500ms).has_value())
        << "the menu opened on the press; " << Evidence("right-press");
    ASSERT_TRUE(actions.ButtonUp(3));
    const auto menu = actions.WaitForPopupMenu(30s);
    ASSERT_TRUE(menu.has_value()) << "no menu on the release; " << Evidence("right-release");
    ASSERT_TRUE(PickMenuItem(*menu, 1));  // 显示
    EXPECT_TRUE(WaitForMaximised()) << Evidence("shown");
}

// Hidden in the tray for hours, a game plays on: its timers keep their pace while nothing is
// drawn, and the drawing comes back with the window.
TEST_F(TrayTest, InTheTrayTheGamePageKeepsItsTimersPaceAndDrawsNothing) {
    gamePage = "/game/timers-play.html";
    ASSERT_NO_FATAL_FAILURE(EnterGame(Tray::XEmbed));
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            const auto shown = TimerReports("visible");
            return shown.size() >= 2 && shown.back().frames > shown.front().frames;
        },
        60s))
        << "the page does not draw in sight:\n" << Describe(TimerReports("visible")) << Evidence("shown");

    ASSERT_NO_FATAL_FAILURE(MinimiseIntoTheTray());
    // Reports over three seconds of the page's own clock, however late they reach the portal.
    std::vector<TimerReport> hidden;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            hidden = TimerReports("hidden");
            return hidden.size() >= 2 && hidden.back().at - hidden.front().at >= 3000;
        },
        90s))
        << "the page never said it was out of sight long enough:\n" << Describe(hidden) << Evidence("hidden");
    const double ticksPerSecond =
        1000.0 * static_cast<double>(hidden.back().ticks - hidden.front().ticks) / (hidden.back().at - hidden.front().at);
    EXPECT_GE(ticksPerSecond, 9.0) << "a 100 ms timer in the tray:\n" << Describe(hidden);
    EXPECT_EQ(hidden.back().frames, hidden.front().frames) << "animation frames in the tray:\n" << Describe(hidden);

    // Shown again through the tray's icon, it draws again.
    const auto icon = WaitForIcon();
    ASSERT_TRUE(icon.has_value()) << "no tray icon; " << Evidence("tray");
    ASSERT_TRUE(actions.GlidePointer(Centre(*icon)) && actions.DoubleClick(Centre(*icon)));
    ASSERT_TRUE(WaitForMaximised()) << Evidence("shown-again");
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            const auto shown = TimerReports("visible");
            return !shown.empty() && shown.back().frames > hidden.back().frames;
        },
        60s))
        << "no drawing after the tray:\n" << Describe(TimerReports("visible")) << Evidence("drawing-again");
}
