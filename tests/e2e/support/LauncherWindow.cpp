/*
 * Finds the launcher's window and its geometry. Start launches the client and then waits, WaitFor
 * waits for a window matching kNamePattern, and Measure reads its geometry. Each returns nothing
 * when its step fails.
 */
#include "LauncherWindow.h"

#include "ClientInstall.h"

namespace e2e {

std::optional<LauncherWindow> LauncherWindow::Start(ClientInstall& install, const DisplaySession& display,
                                                    const std::vector<std::string>& arguments,
                                                    const Environment* overrides) {
    // The start's outcome is not checked here; a client that never shows its window ends in a
    // timed-out wait.
    install.Start(display, arguments, overrides);
    return WaitFor(display);
}

std::optional<LauncherWindow> LauncherWindow::WaitFor(const DisplaySession& display,
                                                      std::chrono::milliseconds timeout) {
    const auto window = display.WaitForWindow(kNamePattern, timeout);
    if (!window) return std::nullopt;
    return Measure(display, *window);
}

std::optional<LauncherWindow> LauncherWindow::Measure(const DisplaySession& display, WindowId window) {
    const auto geometry = display.Geometry(window);
    if (!geometry) return std::nullopt;
    return LauncherWindow(window, *geometry);
}

}  // namespace e2e
