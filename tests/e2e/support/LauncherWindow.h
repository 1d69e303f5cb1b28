#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "DisplaySession.h"
#include "Environment.h"
#include "ScreenLayout.h"
#include "ScreenPoint.h"

namespace e2e {

class ClientInstall;

// The launcher's window as a test finds it on the display: which window, and where it is.
class LauncherWindow {
public:
    // The launcher's window name, as a pattern for DisplaySession::Windows.
    static constexpr const char* kNamePattern = "^Varnholt$";

    LauncherWindow() = default;
    LauncherWindow(WindowId id, const WindowGeometry& geometry) : m_id(id), m_geometry(geometry) {}

    // Starts the installed client and waits for its launcher. Nothing when no launcher showed
    // within the timeout, or it went before its place could be read.
    static std::optional<LauncherWindow> Start(ClientInstall& install, const DisplaySession& display,
                                               const std::vector<std::string>& arguments = {},
                                               const Environment* overrides = nullptr);
    // Waits for a launcher of any client on the display.
    static std::optional<LauncherWindow> WaitFor(const DisplaySession& display,
                                                 std::chrono::milliseconds timeout = std::chrono::seconds(60));
    // The launcher in this window, where it is now.
    static std::optional<LauncherWindow> Measure(const DisplaySession& display, WindowId window);

    WindowId Id() const { return m_id; }
    const WindowGeometry& Geometry() const { return m_geometry; }
    ScreenPoint TopLeft() const { return {m_geometry.x, m_geometry.y}; }
    // A point of the launcher's own (ScreenLayout.h) on the screen.
    ScreenPoint OnScreen(layout::Point inLauncher) const { return layout::LauncherOnScreen(TopLeft(), inLauncher); }
    // A point of the page in its sign-in view on the screen.
    ScreenPoint PageOnScreen(layout::Point inPage) const { return layout::OnScreen(TopLeft(), inPage); }

private:
    WindowId m_id = 0;
    WindowGeometry m_geometry;
};

}  // namespace e2e
