// The game window's test fixture: a client started on the demo portal and led into the game,
// with the places of the window's parts and the portal's reports of the game page.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "CaptionButton.h"
#include "ChildProcess.h"
#include "ClientFixture.h"
#include "FrameActions.h"
#include "ScreenImage.h"
#include "ScreenLayout.h"
#include "WebProcessStalls.h"

namespace game_window_test {

using namespace std::chrono_literals;
namespace caption = e2e::caption;
namespace layout = e2e::layout;
using demo_portal::RequestRecord;

using Clock = std::chrono::steady_clock;

// The "公告" link in play.html's header, in page coordinates.
constexpr layout::Point kNoticeLink{350, 22};

inline const std::string kGameTitle = "Varnholt - 风暴要塞";

using e2e::WebProcesses;

// Kills every web process of the client; how many there were.
inline size_t KillWebProcesses(pid_t client) {
    const auto victims = WebProcesses(client);
    for (const pid_t pid : victims) ::kill(pid, SIGKILL);
    return victims.size();
}

class GameWindow : public e2e::ClientFixture {
protected:
    // On the demo portal, or on a folder of the test's own pages.
    explicit GameWindow(std::filesystem::path portalRoot = e2e::DemoPortalRoot()) : ClientFixture(std::move(portalRoot)) {}

    // Starts the client on the sign-in page and enters the game the given way, then waits
    // for the game window.
    void EnterGame(e2e::Entry how = e2e::Entry::QuickEnter) {
        ASSERT_NO_FATAL_FAILURE(StartLauncher(SignInPageSetting()));
        ASSERT_TRUE(WaitForSignInPainted()) << Diagnostics();
        ASSERT_TRUE(SignIn().Enter(how));
        ASSERT_TRUE(display.WaitForWindowGone(launcher.Id(), 30s)) << Diagnostics();
        WaitForGameWindow();
    }

    // Starts the client on entry.html, which hands the launcher this game address at once:
    // the launcher may be gone before anybody sees it.
    void EnterGameAt(const std::string& target) {
        Start("page=" + portal.EntryUrl(target));
        WaitForGameWindow();
    }

    void Start(const std::string& page) {
        Install({page, "home=" + portal.Url("/home.html"), "charge=" + portal.Url("/charge.html")});
        StartInstalledClient();
    }

    // Starts the client installed last, with what the test asked for.
    void StartInstalledClient() { LaunchInstalled(clientArguments, &clientEnvironment); }

    void StartLauncher(const std::string& page) {
        Start(page);
        const auto found = e2e::LauncherWindow::WaitFor(display);
        ASSERT_TRUE(found.has_value()) << Diagnostics();
        launcher = *found;
    }

    void WaitForGameWindow() {
        const auto window = display.WaitForWindow("^Varnholt - ", 60s);
        ASSERT_TRUE(window.has_value()) << Diagnostics();
        game = *window;
        const auto geometry = display.Geometry(game);
        ASSERT_TRUE(geometry.has_value());
        area = *geometry;
    }

    void ClickCaptionButton(const e2e::CaptionButton& button) { ASSERT_TRUE(display.ClickAt(button.Centre(area))); }

    void ClickInGamePage(layout::Point inPage) {
        ASSERT_TRUE(display.ClickAt({area.x + layout::kGameWebViewOrigin.x + inPage.x,
                                     area.y + layout::kGameWebViewOrigin.y + inPage.y}));
    }

    // Answers the message box with this title by keyboard; true once it has gone.
    bool Answer(const std::string& title, const std::string& keys) {
        // Under a second beside two CPU hogs; the limits are for a loaded parallel suite.
        const auto box = display.WaitForWindow("^" + title + "$", 60s);
        if (!box) return false;
        return display.Activate(*box) && display.Key(keys) && display.WaitForWindowGone(*box, 30s);
    }

    // The game page's load reports (GET /log?page_version=…), oldest first.
    std::vector<RequestRecord> PageReports() const { return LogsWith("page_version"); }
    std::vector<RequestRecord> LogsWith(const std::string& key) const {
        std::vector<RequestRecord> found;
        for (auto& record : portal.RequestsTo("/log")) {
            if (record.QueryValue(key) && record.localPort == portal.Port()) found.push_back(std::move(record));
        }
        return found;
    }
    // The count-th report (from 1), waiting for it.
    std::optional<RequestRecord> WaitForPageReport(size_t count, std::chrono::milliseconds timeout = 30s) const {
        return WaitForLog("page_version", count, timeout);
    }
    std::optional<RequestRecord> WaitForLog(const std::string& key, size_t count, std::chrono::milliseconds timeout) const {
        return WaitForReport(key, portal.Port(), count, timeout);
    }
    // The count-th report of the frame from the second origin, waiting for it.
    std::optional<RequestRecord> WaitForFrameReport(size_t count, std::chrono::milliseconds timeout = 30s) const {
        return WaitForReport("frame_version", portal.FramePort(), count, timeout);
    }
    // The count-th /log report with this key that came in on this port of the portal.
    std::optional<RequestRecord> WaitForReport(const std::string& key, std::uint16_t port, size_t count,
                                               std::chrono::milliseconds timeout) const {
        return e2e::WaitFor<RequestRecord>(
            [&]() -> std::optional<RequestRecord> {
                size_t seen = 0;
                for (auto& record : portal.RequestsTo("/log")) {
                    if (record.QueryValue(key) && record.localPort == port && ++seen == count) return std::move(record);
                }
                return std::nullopt;
            },
            timeout);
    }

    // Polls until the game window's name is the given one.
    bool WaitForTitle(const std::string& title, std::chrono::milliseconds timeout = 10s) const {
        return e2e::WaitUntil([&] { return display.WindowName(game) == title; }, timeout);
    }

    // Mapped, whatever its name (a page without a title leaves it empty).
    bool GameWindowShown() const { return !display.WaitForWindowGone(game, 0ms); }

    // The game page's slate header has painted in the game window (an empty view is
    // black or white).
    bool WaitForGamePainted(const std::string& artifact) {
        const auto header = [](const e2e::Rgb& color) { return color.Near({28, 32, 45}, 10); };
        const int x = area.x + layout::kGameWebViewOrigin.x + 700;
        const int y = area.y + layout::kGameWebViewOrigin.y + 6;
        const auto image = display.WaitForPixel(x, y, header, e2e::ArtifactPath(artifact));
        return image && header(image->Pixel(x, y));
    }

    // Once the engine's HTTP cache has a record written at `since` or later. The engine writes
    // what a load took from its cache back a moment after the load: a cache clearing before
    // that would find it there again.
    bool WaitForCacheWrittenSince(std::filesystem::file_time_type since) const {
        const auto records = install->HomeDirectory() / ".cache" / "varnholt" / "web" / "WebKitCache";
        return e2e::WaitUntil(
            [&] {
                std::error_code error;
                for (auto it = std::filesystem::recursive_directory_iterator(records, error);
                     !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                    std::error_code gone;
                    if (it->path().parent_path().filename() == "Resource" && it->last_write_time(gone) >= since && !gone) {
                        return true;
                    }
                }
                return false;
            },
            30s);
    }

    // Given to the client besides what the install prepares, when a test asks.
    std::vector<std::string> clientArguments;
    e2e::Environment clientEnvironment = e2e::Environment::Empty();
    e2e::WindowId game = 0;
    e2e::WindowGeometry area;
};

}  // namespace game_window_test
