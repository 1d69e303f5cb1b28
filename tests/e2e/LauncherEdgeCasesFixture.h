// The launcher's edge-case fixture: a client installed with given settings (and a stand-in
// external game client when asked), its launcher found on the display, and the portal.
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

namespace launcher_edge_cases {

using namespace std::chrono_literals;
namespace layout = e2e::layout;

using Clock = std::chrono::steady_clock;

inline bool IsGold(const e2e::Rgb& color) { return color.r > 170 && color.g > 120 && color.b < 130; }
// entry.html's background.
inline bool IsEntryGreen(const e2e::Rgb& color) { return color.Near({0x1d, 0x5b, 0x4f}, 12); }

class LauncherEdgeCases : public ::testing::Test {
protected:
    void SetUp() override { portal.Start(); }

    // Installs and starts the client with these settings lines and waits for the launcher.
    void StartClient(const std::vector<std::string>& config, bool externalGameClient = false) {
        Install(config, externalGameClient);
        StartInstalled();
    }

    void Install(const std::vector<std::string>& config, bool externalGameClient) {
        install = std::make_unique<e2e::ClientInstall>(
            e2e::ClientInstall::Options{.configLines = config, .externalGameClient = externalGameClient});
    }

    // Extra arguments and environment variables, such as a platform's switches or a proxy.
    void StartInstalled(const std::vector<std::string>& arguments = {}, const e2e::Environment* overrides = nullptr) {
        install->Start(display, arguments, overrides);
        const auto window = display.WaitForWindow("^Varnholt$", 60s);
        ASSERT_TRUE(window.has_value()) << install->Output();
        launcher = *window;
        const auto geometry = display.Geometry(launcher);
        ASSERT_TRUE(geometry.has_value());
        launcherTopLeft = {geometry->x, geometry->y};
    }

    std::string SignInPage() const { return "page=" + portal.Url("/login.html?game=varnholt"); }
    // entry.html, which goes on to the given address (and `pad` characters of its pattern)
    // as soon as it has loaded.
    std::string EntryPage(const std::string& target, std::size_t pad = 0) const {
        return "page=" + portal.EntryUrl(target, pad);
    }

    // Screenshots until the launcher's web view shows a pixel that passes the check.
    bool WaitForPagePixel(layout::Point inPage, bool (*check)(const e2e::Rgb&), const std::string& artifact) {
        const auto point = layout::OnScreen(launcherTopLeft, inPage);
        const auto image = display.WaitForPixel(point.x, point.y, check, e2e::ArtifactPath(artifact));
        return image && check(image->Pixel(point.x, point.y));
    }

    bool WaitForSignInPainted() {
        return WaitForPagePixel({layout::kLoginButton.x - 60, layout::kLoginButton.y - 8}, IsGold, Name() + "-signin.png");
    }

    // The body of the first /log?entry=<kind> report of entry.html.
    std::optional<std::string> WaitForEntryReport(const std::string& kind, std::chrono::milliseconds timeout) const {
        std::optional<std::string> body;
        e2e::WaitUntil(
            [&] {
                for (const auto& record : portal.RequestsTo("/log")) {
                    if (record.QueryValue("entry") == kind) {
                        body = record.body;
                        return true;
                    }
                }
                return false;
            },
            timeout);
        return body;
    }

    // Windows of the client other than the launcher.
    std::vector<std::string> OtherClientWindows() const {
        std::vector<std::string> names;
        for (const e2e::WindowId window : display.Windows(".")) {
            if (window != launcher && display.WindowPid(window) == install->Pid()) names.push_back(display.WindowName(window));
        }
        return names;
    }

    // Waits for the client's exit and fails on any window besides the launcher meanwhile.
    std::optional<e2e::ExitStatus> WaitForExitWithoutOtherWindows(std::chrono::milliseconds timeout) {
        std::optional<e2e::ExitStatus> status;
        const auto deadline = Clock::now() + timeout;
        while (!status && Clock::now() < deadline) {
            for (const auto& name : OtherClientWindows()) ADD_FAILURE() << "window '" << name << "' opened";
            status = install->WaitForExit(200ms);
        }
        return status;
    }

    // What the portal saw, one request a line, for failure messages.
    std::string Requests() const {
        std::string text = "portal requests:\n";
        for (const auto& record : portal.Requests()) {
            text += "  " + record.method + " " + record.path + " (query " + std::to_string(record.query.size()) +
                    " bytes, body " + std::to_string(record.body.size()) + " bytes)\n";
        }
        return text + "client output:\n" + install->Output();
    }

    std::filesystem::path GameClientPath() const { return install->AppDirectory() / "game" / "OrvexClient"; }

    static std::string Name() { return e2e::CurrentTestName(); }

    demo_portal::PortalServer portal{{e2e::DemoPortalRoot()}};
    e2e::DisplaySession display;
    std::unique_ptr<e2e::ClientInstall> install;
    e2e::WindowId launcher = 0;
    layout::Point launcherTopLeft;
};

}  // namespace launcher_edge_cases
