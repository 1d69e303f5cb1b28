// The launcher's edge-case fixture: a client installed with given settings (and a stand-in
// external game client when asked), its launcher found on the display, and the portal.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "Artifacts.h"
#include "ClientFixture.h"
#include "FrameActions.h"
#include "LauncherGold.h"
#include "ScreenImage.h"
#include "ScreenLayout.h"

namespace launcher_edge_cases {

using namespace std::chrono_literals;
namespace layout = e2e::layout;
using e2e::GameClientStandIn;

using Clock = std::chrono::steady_clock;

// entry.html's background.
inline bool IsEntryGreen(const e2e::Rgb& color) { return color.Near({0x1d, 0x5b, 0x4f}, 12); }

class LauncherEdgeCases : public e2e::ClientFixture {
protected:
    // entry.html, which goes on to the given address (and `pad` characters of its pattern)
    // as soon as it has loaded.
    std::string EntryPage(const std::string& target, std::size_t pad = 0) const {
        return "page=" + portal.EntryUrl(target, pad);
    }

    // Screenshots until the launcher's web view shows a pixel that passes the check.
    bool WaitForPagePixel(layout::Point inPage, bool (*check)(const e2e::Rgb&), const std::string& artifact) {
        const auto point = launcher.PageOnScreen(inPage);
        const auto image = display.WaitForPixel(point.x, point.y, check, e2e::ArtifactPath(artifact));
        return image && check(image->Pixel(point.x, point.y));
    }

    // Presses the keys (no click: the shown page has the keyboard) until the portal has seen
    // `count` requests of the path: a key a loaded machine lost is pressed again.
    bool PressUntilRequested(const std::string& keys, const std::string& path, std::size_t count) const {
        return e2e::WaitUntil(
            [&] {
                if (portal.CountRequests(path) >= count) return true;
                display.Key(keys);
                return portal.WaitForRequests(path, count, 3s);
            },
            60s);
    }

    // The body of the first /log?entry=<kind> report of entry.html.
    std::optional<std::string> WaitForEntryReport(const std::string& kind, std::chrono::milliseconds timeout) const {
        return e2e::WaitFor<std::string>(
            [&]() -> std::optional<std::string> {
                for (const auto& record : portal.RequestsTo("/log")) {
                    if (record.QueryValue("entry") == kind) return record.body;
                }
                return std::nullopt;
            },
            timeout);
    }

    // Waits for the client's exit and fails on any window besides the launcher meanwhile.
    std::optional<e2e::ExitStatus> WaitForExitWithoutOtherWindows(std::chrono::milliseconds timeout) {
        std::optional<e2e::ExitStatus> status;
        const auto deadline = Clock::now() + timeout;
        while (!status && Clock::now() < deadline) {
            for (const auto& name : OtherClientWindows(launcher.Id())) ADD_FAILURE() << "window '" << name << "' opened";
            status = install->WaitForExit(200ms);
        }
        return status;
    }

    std::filesystem::path GameClientPath() const { return install->AppDirectory() / "game" / "OrvexClient"; }
};

}  // namespace launcher_edge_cases
