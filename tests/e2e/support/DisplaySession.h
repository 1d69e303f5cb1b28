#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Environment.h"
#include "ScreenImage.h"
#include "ScreenPoint.h"
#include "TempDirectory.h"

namespace e2e {

using WindowId = unsigned long;

struct WindowGeometry {
    int x = 0;  // of the window's own area (inside any frame), on the root window
    int y = 0;
    int width = 0;
    int height = 0;
};

// A private X display for one test: Xvfb on a free display number, openbox managing it,
// optionally xcompmgr. Everything started here stops with the object, and so does anything
// started with ClientEnvironment(): its processes are marked as this session's, and the
// running test fails when one of them is still there once the session has ended. The X helpers drive
// the display the way a person would, through xdotool, xprop and ImageMagick's import.
class DisplaySession {
public:
    struct Options {
        int width = 1920;
        int height = 1080;
        bool compositor = false;  // run xcompmgr from the start (see StartCompositor)
        std::chrono::milliseconds startTimeout = std::chrono::seconds(30);
        // How long the session's processes get to exit once it ends, before they count as
        // left behind.
        std::chrono::milliseconds leftoverGrace = std::chrono::seconds(20);
    };

    DisplaySession();
    explicit DisplaySession(Options options);
    ~DisplaySession();
    DisplaySession(const DisplaySession&) = delete;
    DisplaySession& operator=(const DisplaySession&) = delete;

    const std::string& Display() const { return m_display; }  // ":N"
    // Runs xcompmgr from now on, as a desktop with a compositor has it (once; it stops with
    // the session).
    void StartCompositor();
    // The mark on the session's processes (see SessionProcesses.h).
    const std::string& SessionId() const { return m_sessionId; }
    int Width() const { return m_options.width; }
    int Height() const { return m_options.height; }
    // This process's environment, pointed at this display and nowhere else, with the
    // session's mark.
    Environment ClientEnvironment() const;
    // Where the X server's and window manager's output went.
    const std::filesystem::path& LogDirectory() const { return m_scratch.Path(); }

    // Windows whose name matches the (extended) regular expression, mapped ones only
    // unless asked otherwise; no waiting.
    std::vector<WindowId> Windows(const std::string& namePattern, bool onlyVisible = true) const;
    // The first matching window, polling until the timeout.
    std::optional<WindowId> WaitForWindow(const std::string& namePattern,
                                          std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // True once the window is no longer mapped (or gone).
    bool WaitForWindowGone(WindowId window, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    std::optional<WindowGeometry> Geometry(WindowId window) const;
    std::string WindowName(WindowId window) const;
    std::optional<int> WindowPid(WindowId window) const;  // from _NET_WM_PID
    bool IsDecorated(WindowId window) const;              // per _NET_FRAME_EXTENTS

    // The mapped windows of one process (by _NET_WM_PID) whose name matches.
    std::vector<WindowId> ProcessWindows(pid_t pid, const std::string& namePattern = ".") const;

    bool Activate(WindowId window) const;
    // The pointer as a person moves it: where it is, a jump in one motion, a click where it
    // is, and a click somewhere else. FrameActions glides, drags and holds buttons down.
    std::optional<ScreenPoint> Pointer() const;
    // Unlike `xdotool mousemove --sync`, returns at once when the pointer is already there
    // (xdotool then waits ~15 s for a motion that never comes).
    bool MovePointer(ScreenPoint to) const;
    bool Click(int button = 1) const;
    bool ClickAt(ScreenPoint at, int button = 1) const;
    // With a key held down meanwhile ("ctrl", "shift"), as a player's Ctrl+click.
    bool ClickAt(ScreenPoint at, int button, const std::string& heldKey) const;
    // Presses the left button at `from`, moves to `to` in small steps as a hand does (a drag
    // and drop: the two ends talk between the steps) and lets go there.
    bool Drag(ScreenPoint from, ScreenPoint to) const;
    // Key names as xdotool takes them, e.g. "Return", "ctrl+a", "alt+F4".
    bool Key(const std::string& keys) const;
    bool Type(const std::string& text) const;
    // Asks the window manager to close the window, as alt+F4 on the focused window does.
    // One ask; see WindowManagerClose.h for closes that must arrive.
    bool CloseWithWindowManager(WindowId window) const;
    // Which windows are active and focused, named, for reports of lost keys.
    std::string FocusReport() const;

    bool Screenshot(const std::filesystem::path& file) const;
    bool ScreenshotWindow(WindowId window, const std::filesystem::path& file) const;
    // Takes screenshots into `file` until the pixel at (x, y) passes the check, since
    // pages paint a while after they load. Returns the last screenshot taken.
    std::optional<ScreenImage> WaitForPixel(int x, int y, const std::function<bool(const Rgb&)>& check,
                                            const std::filesystem::path& file,
                                            std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // The same for a check of the whole screenshot.
    std::optional<ScreenImage> WaitForScreen(const std::function<bool(const ScreenImage&)>& check,
                                             const std::filesystem::path& file,
                                             std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;

private:
    void StartServer();
    void StartWindowManager();
    CommandResult Tool(const std::vector<std::string>& argv,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    std::string ReadLog(const std::string& name) const;

    Options m_options;
    std::string m_sessionId;
    TempDirectory m_scratch;
    std::string m_display;
    std::unique_ptr<ChildProcess> m_server;
    std::unique_ptr<ChildProcess> m_windowManager;
    std::unique_ptr<ChildProcess> m_compositor;
};

// ImageMagick's screenshot tool.
inline constexpr const char* kImport = "/usr/bin/import";

// The decimal window ids, one a line, that xdotool search prints.
std::vector<WindowId> ParseIds(const std::string& output);

// Runs an X tool that walks the window tree (xdotool search, xwininfo -children) and runs it
// again while it died of an X error: a window that vanished under its walk ends it early.
CommandResult RunTreeWalk(const std::vector<std::string>& argv, const Environment& environment);

// The windows that xdotool search finds with these criteria. A window that vanishes while
// the search walks the tree kills it with an X error (a starting client makes and drops
// windows all the time): such a search is made again, never taken for "none found".
std::vector<WindowId> SearchWindows(const std::vector<std::string>& criteria, const Environment& environment);

// The value of KEY in the KEY=value lines that xdotool's --shell output has.
std::optional<int> ShellValue(const std::string& output, const std::string& key);

}  // namespace e2e
