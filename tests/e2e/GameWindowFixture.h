// The game window's test fixture: a client started on the demo portal and led into the game,
// with the places of the window's parts and the portal's reports of the game page.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Artifacts.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "FrameActions.h"
#include "PortalServer.h"
#include "ScreenImage.h"
#include "ScreenLayout.h"
#include "SessionBus.h"

namespace game_window_test {

using namespace std::chrono_literals;
namespace layout = e2e::layout;
using demo_portal::RequestRecord;

using Clock = std::chrono::steady_clock;

// Caption buttons, by their centre's distance from the window's right edge; all at y 20.
constexpr int kReloadButton = 200;
constexpr int kClearCacheButton = 155;
constexpr int kCloseButton = 20;
constexpr int kCaptionY = 20;
// Where the game page's web view starts in the window.
constexpr layout::Point kWebViewOrigin{3, 39};
// The "公告" link in play.html's header, in page coordinates.
constexpr layout::Point kNoticeLink{350, 22};

inline const std::string kGameTitle = "Varnholt - 风暴要塞";

inline bool IsGold(const e2e::Rgb& color) { return color.r > 170 && color.g > 120 && color.b < 130; }

class GameWindow : public ::testing::Test {
protected:
    void SetUp() override { portal.Start(); }

    // Starts the client on the sign-in page and enters the game with "快速进入", or by
    // signing in, then waits for the game window.
    void EnterGame(bool signIn = false) {
        StartLauncher("page=" + portal.Url("/login.html?game=varnholt"));
        const auto button = layout::OnScreen(launcherTopLeft, {layout::kLoginButton.x - 60, layout::kLoginButton.y - 8});
        const auto shot = display.WaitForPixel(button.x, button.y, IsGold, e2e::ArtifactPath(Name() + "-signin.png"));
        ASSERT_TRUE(shot && IsGold(shot->Pixel(button.x, button.y))) << "no sign-in page; " << Diagnostics();
        if (signIn) {
            ClickInPage(layout::kAccountField);
            ASSERT_TRUE(display.Type("hero01"));
            ClickInPage(layout::kPasswordField);
            ASSERT_TRUE(display.Type("secret"));
            ClickInPage(layout::kLoginButton);
        } else {
            ClickInPage(layout::kQuickEnterButton);
        }
        ASSERT_TRUE(display.WaitForWindowGone(launcher, 30s)) << Diagnostics();
        WaitForGameWindow();
    }

    // Starts the client on entry.html, which hands the launcher this game address at once:
    // the launcher may be gone before anybody sees it.
    void EnterGameAt(const std::string& target) {
        Start("page=" + portal.EntryUrl(target));
        WaitForGameWindow();
    }

    void Start(const std::string& page) {
        install = std::make_unique<e2e::ClientInstall>(e2e::ClientInstall::Options{
            .configLines = {page, "home=" + portal.Url("/home.html"), "charge=" + portal.Url("/charge.html")}});
        e2e::Environment environment = clientEnvironment;
        if (bus) environment.Set("DBUS_SESSION_BUS_ADDRESS", bus->Address());
        install->Start(display, clientArguments, &environment);
    }

    void StartLauncher(const std::string& page) {
        Start(page);
        const auto window = display.WaitForWindow("^Varnholt$", 60s);
        ASSERT_TRUE(window.has_value()) << Diagnostics();
        launcher = *window;
        const auto geometry = display.Geometry(launcher);
        ASSERT_TRUE(geometry.has_value());
        launcherTopLeft = {geometry->x, geometry->y};
    }

    void WaitForGameWindow() {
        const auto window = display.WaitForWindow("^Varnholt - ", 60s);
        ASSERT_TRUE(window.has_value()) << Diagnostics();
        game = *window;
        const auto geometry = display.Geometry(game);
        ASSERT_TRUE(geometry.has_value());
        area = *geometry;
    }

    void ClickInPage(layout::Point inPage) {
        const auto point = layout::OnScreen(launcherTopLeft, inPage);
        ASSERT_TRUE(display.ClickAt(point.x, point.y));
    }

    void ClickCaptionButton(int fromRight) {
        ASSERT_TRUE(display.ClickAt(area.x + area.width - fromRight, area.y + kCaptionY));
    }

    void ClickInGamePage(layout::Point inPage) {
        ASSERT_TRUE(display.ClickAt(area.x + kWebViewOrigin.x + inPage.x, area.y + kWebViewOrigin.y + inPage.y));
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
        std::optional<RequestRecord> report;
        e2e::WaitUntil(
            [&] {
                auto found = LogsWith(key);
                if (found.size() >= count) report = std::move(found[count - 1]);
                return report.has_value();
            },
            timeout);
        return report;
    }
    // The count-th report of the frame from the second origin, waiting for it.
    std::optional<RequestRecord> WaitForFrameReport(size_t count, std::chrono::milliseconds timeout = 30s) const {
        std::optional<RequestRecord> report;
        e2e::WaitUntil(
            [&] {
                std::vector<RequestRecord> found;
                for (auto& record : portal.RequestsTo("/log")) {
                    if (record.QueryValue("frame_version") && record.localPort == portal.FramePort()) found.push_back(record);
                }
                if (found.size() >= count) report = std::move(found[count - 1]);
                return report.has_value();
            },
            timeout);
        return report;
    }

    // Polls until the game window's name is the given one.
    bool WaitForTitle(const std::string& title, std::chrono::milliseconds timeout = 10s) const {
        return e2e::WaitUntil([&] { return display.WindowName(game) == title; }, timeout);
    }

    // Mapped, whatever its name (a page without a title leaves it empty).
    bool GameWindowShown() const { return !display.WaitForWindowGone(game, 0ms); }

    // The client's windows besides the game window.
    std::vector<std::string> OtherClientWindows() const {
        std::vector<std::string> names;
        for (const e2e::WindowId window : display.Windows(".")) {
            if (window != game && display.WindowPid(window) == install->Pid()) names.push_back(display.WindowName(window));
        }
        return names;
    }

    // The game page's slate header has painted in the game window (an empty view is
    // black or white).
    bool WaitForGamePainted(const std::string& artifact) {
        const auto header = [](const e2e::Rgb& color) { return color.Near({28, 32, 45}, 10); };
        const int x = area.x + kWebViewOrigin.x + 700;
        const int y = area.y + kWebViewOrigin.y + 6;
        const auto image = display.WaitForPixel(x, y, header, e2e::ArtifactPath(artifact));
        return image && header(image->Pixel(x, y));
    }

    std::string Diagnostics() const {
        std::string text = "portal requests:\n";
        for (const auto& record : portal.Requests()) {
            text += "  " + record.method + " :" + std::to_string(record.localPort) + " " + record.path + "?" +
                    record.query.substr(0, 200) + "\n";
        }
        return text + "client output:\n" + (install ? install->Output() : std::string());
    }

    static std::string Name() { return e2e::CurrentTestName(); }

    demo_portal::PortalServer portal{{e2e::DemoPortalRoot()}};
    e2e::DisplaySession display;
    std::unique_ptr<e2e::SessionBus> bus;  // a desktop session's, when a test asks for one
    // Given to the client besides what the install prepares, when a test asks.
    std::vector<std::string> clientArguments;
    e2e::Environment clientEnvironment = e2e::Environment::Empty();
    std::unique_ptr<e2e::ClientInstall> install;
    e2e::WindowId launcher = 0;
    layout::Point launcherTopLeft;
    e2e::WindowId game = 0;
    e2e::WindowGeometry area;
};

}  // namespace game_window_test
