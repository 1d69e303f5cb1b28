/*
 * Runs a private X display for one test and drives it through command-line X tools. The
 * constructor starts Xvfb, waits for it to report its display number and for a first working
 * connection, then starts openbox and waits until it announces itself, adding xcompmgr on request.
 * The destructor stops these in reverse order and then checks for processes carrying the session
 * mark. Queries and input go through Tool, which runs a tool with ClientEnvironment and a UTF-8
 * locale, and ParseIds and ShellValue read the tools' text output. Window searches are retried on
 * X errors by RunTreeWalk, and the screenshot waits poll Screenshot until a caller's check passes.
 */
#include "DisplaySession.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "IsolatedEnvironment.h"
#include "OutputFile.h"
#include "SessionProcesses.h"

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

}  // namespace

// Keeps only non-empty lines made wholly of digits, so blank lines and messages are skipped; a
// line "12582913" yields that id.
std::vector<WindowId> ParseIds(const std::string& output) {
    std::vector<WindowId> ids;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) ids.push_back(std::stoul(line));
    }
    return ids;
}

// Returns the first line that starts with KEY followed directly by "=": with key X, the lines
// "X=640" and "Y=12" give 640. If that first line's value cannot be read by stoi, the result is
// nullopt and later lines are not searched.
std::optional<int> ShellValue(const std::string& output, const std::string& key) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key + "=", 0) == 0) {
            try {
                return std::stoi(line.substr(key.size() + 1));
            } catch (...) {
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

DisplaySession::DisplaySession() : DisplaySession(Options{}) {}

// Members are initialised in declaration order, so the session id and scratch directory exist
// before StartServer uses them, and the server accepts connections before openbox is started
// against it.
DisplaySession::DisplaySession(Options options)
    : m_options(options), m_sessionId(NewSessionId("display")), m_scratch("varnholt-display") {
    StartServer();
    StartWindowManager();
    if (m_options.compositor) StartCompositor();
}

void DisplaySession::StartCompositor() {
    // A second call leaves the running compositor in place.
    if (m_compositor) return;
    ChildProcess::Options compositor;
    compositor.argv = {"xcompmgr"};
    compositor.environment = ClientEnvironment();
    compositor.outputFile = m_scratch.Path() / "xcompmgr.log";
    m_compositor = std::make_unique<ChildProcess>(compositor);
}

DisplaySession::~DisplaySession() {
    // Clients first, the server last.
    m_compositor.reset();
    m_windowManager.reset();
    m_server.reset();
    // The check runs only after all three are reset, with leftoverGrace as the time allowed to
    // exit; it also covers clients a test started with ClientEnvironment.
    ExpectNoLeftoverProcesses(m_sessionId, "the display session " + m_display, m_options.leftoverGrace);
}

void DisplaySession::StartServer() {
    // Xvfb picks a free display itself and writes its number to this pipe once it
    // accepts connections.
    int fds[2];
    // O_CLOEXEC keeps both ends out of other children; only the write end goes to Xvfb, passed as
    // inheritedFd and named by -displayfd.
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
    // With the default options this gives "1920x1080x24", a 24-bit screen.
    const std::string screen =
        std::to_string(m_options.width) + "x" + std::to_string(m_options.height) + "x24";
    ChildProcess::Options server;
    server.argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp"};
    // Only the session mark is set, not ClientEnvironment: m_display is still empty until Xvfb
    // reports its number.
    server.environment.Set(kSessionVariable, m_sessionId);
    server.outputFile = m_scratch.Path() / "xvfb.log";
    server.inheritedFd = fds[1];
    // If the launch throws, both pipe ends are closed before rethrowing.
    try {
        m_server = std::make_unique<ChildProcess>(server);
    } catch (...) {
        ::close(fds[0]);
        ::close(fds[1]);
        throw;
    }
    ::close(fds[1]);

    // The parent's copy of the write end is already closed, so once Xvfb exits without writing,
    // the read returns 0.
    std::string number;
    const auto deadline = Clock::now() + m_options.startTimeout;
    // Reads until a newline arrives or startTimeout passes; each poll waits at most 100 ms, so the
    // deadline is checked often.
    while (number.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd waitFor{fds[0], POLLIN, 0};
        if (::poll(&waitFor, 1, 100) <= 0) continue;
        char buffer[32];
        const ssize_t n = ::read(fds[0], buffer, sizeof(buffer));
        // An interrupted read is simply retried.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // Xvfb died
        number.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    // No newline means the deadline passed or Xvfb exited first; the error carries its log.
    if (number.find('\n') == std::string::npos) {
        throw std::runtime_error("Xvfb did not start; its output:\n" + ReadLog("xvfb.log"));
    }
    // Chunks "1" and then "3\n" build "13\n", giving the display ":13".
    m_display = ":" + number.substr(0, number.find('\n'));

    // Ready by its own word; still, clients have been seen to fail right after it, so
    // wait until one can actually connect.
    while (Clock::now() < deadline) {
        // The same deadline as the pipe wait, so startTimeout bounds both phases together; each
        // xprop probe gets 2 s.
        if (Tool({"xprop", "-root", "-len", "1", "WM_NAME"}, 2s).Ok()) return;
        // A server that has exited ends the wait early, and the error below shows its log.
        if (!m_server->Running()) break;
        std::this_thread::sleep_for(50ms);
    }
    throw std::runtime_error("no connection to Xvfb on " + m_display + "; its output:\n" + ReadLog("xvfb.log"));
}

void DisplaySession::StartWindowManager() {
    ChildProcess::Options manager;
    manager.argv = {"openbox", "--sm-disable"};
    // Its own configuration home: the stock rc.xml (alt+F4 closes), never a developer's.
    manager.environment = ClientEnvironment()
                              .Set("XDG_CONFIG_HOME", m_scratch.MakeDirectory("config").string())
                              .Set("HOME", m_scratch.Path().string());
    manager.outputFile = m_scratch.Path() / "openbox.log";

    // Managing once it has announced itself on the root window. A window manager that
    // gave up at once gets another chance or two.
    const auto deadline = Clock::now() + m_options.startTimeout;
    // Up to three launches share one deadline; each new launch replaces the previous
    // m_windowManager object.
    for (int attempt = 0; attempt < 3 && Clock::now() < deadline; ++attempt) {
        m_windowManager = std::make_unique<ChildProcess>(manager);
        while (Clock::now() < deadline) {
            // The check passes once xprop prints a window id for this root property.
            const CommandResult check = Tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
            if (check.Ok() && check.output.find("window id #") != std::string::npos) return;
            // A manager that has exited ends this launch; after 200 ms the next attempt starts.
            if (!m_windowManager->Running()) break;
            std::this_thread::sleep_for(100ms);
        }
        std::this_thread::sleep_for(200ms);
    }
    // Both logs are included, along with whether Xvfb still runs, since openbox cannot manage a
    // display whose server has gone.
    throw std::runtime_error("openbox did not start managing " + m_display + "; its output:\n" +
                             ReadLog("openbox.log") + "\nXvfb " + (m_server->Running() ? "runs" : "has exited") +
                             "; its output:\n" + ReadLog("xvfb.log"));
}

// Starts from IsolatedEnvironment and adds DISPLAY, GDK_BACKEND=x11 so GTK clients use this X
// display, and the session mark.
Environment DisplaySession::ClientEnvironment() const {
    Environment environment = IsolatedEnvironment();
    environment.Set("DISPLAY", m_display).Set("GDK_BACKEND", "x11");
    environment.Set(kSessionVariable, m_sessionId);
    return environment;
}

CommandResult DisplaySession::Tool(const std::vector<std::string>& argv, std::chrono::milliseconds timeout) const {
    // A UTF-8 locale so window names come back as UTF-8 text.
    return ChildProcess::Run(argv, ClientEnvironment().Set("LC_ALL", "C.UTF-8"), timeout);
}

// Takes a bare file name from the scratch directory, e.g. "xvfb.log".
std::string DisplaySession::ReadLog(const std::string& name) const { return OutputFile(m_scratch.Path() / name).Text(); }

// Up to 50 runs. The first run whose stderr lacks "X Error" is returned whatever its exit code, so
// a search that found nothing comes back normally. After 50 X errors in a row it throws with the
// last stderr.
CommandResult RunTreeWalk(const std::vector<std::string>& argv, const Environment& environment) {
    // A tree changes under a walk only while windows come and go; a few tries outlast that.
    constexpr int kTries = 50;
    CommandResult result;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        result = ChildProcess::Run(argv, environment);
        if (result.errors.find("X Error") == std::string::npos) return result;
    }
    throw std::runtime_error(argv.front() + " kept failing on X errors; the last:\n" + result.errors);
}

std::vector<WindowId> SearchWindows(const std::vector<std::string>& criteria, const Environment& environment) {
    std::vector<std::string> argv = {"xdotool", "search"};
    argv.insert(argv.end(), criteria.begin(), criteria.end());
    // The criteria follow "xdotool search" in the order given.
    return ParseIds(RunTreeWalk(argv, environment).output);
}

std::vector<WindowId> DisplaySession::Windows(const std::string& namePattern, bool onlyVisible) const {
    std::vector<std::string> criteria;
    if (onlyVisible) criteria.push_back("--onlyvisible");
    // "--onlyvisible" goes before the name criterion; the search uses the same UTF-8 locale as
    // Tool but RunTreeWalk's own run, not Tool's timeout.
    criteria.insert(criteria.end(), {"--name", namePattern});
    return SearchWindows(criteria, ClientEnvironment().Set("LC_ALL", "C.UTF-8"));
}

// Filters visible windows by _NET_WM_PID. A window whose pid cannot be read gives nullopt, which
// never equals pid, so it is dropped; each candidate costs one more xdotool run.
std::vector<WindowId> DisplaySession::ProcessWindows(pid_t pid, const std::string& namePattern) const {
    std::vector<WindowId> windows;
    for (const WindowId window : Windows(namePattern)) {
        if (WindowPid(window) == pid) windows.push_back(window);
    }
    return windows;
}

// Searches at least once even with a zero timeout, then every 100 ms; returns the first id in
// xdotool's output.
std::optional<WindowId> DisplaySession::WaitForWindow(const std::string& namePattern,
                                                      std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto found = Windows(namePattern);
        if (!found.empty()) return found.front();
        if (Clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(100ms);
    }
}

// A failing xwininfo, as for a destroyed window, counts as gone, and so does any map state other
// than IsViewable, so an unmapped window that still exists also counts.
bool DisplaySession::WaitForWindowGone(WindowId window, std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const CommandResult state = Tool({"xwininfo", "-id", std::to_string(window)});
        if (!state.Ok() || state.output.find("Map State: IsViewable") == std::string::npos) return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(100ms);
    }
}

// All four keys must parse or the result is nullopt; "X=10 Y=20 WIDTH=300 HEIGHT=200" gives {10,
// 20, 300, 200}.
std::optional<WindowGeometry> DisplaySession::Geometry(WindowId window) const {
    const CommandResult result = Tool({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)});
    if (!result.Ok()) return std::nullopt;
    const auto x = ShellValue(result.output, "X");
    const auto y = ShellValue(result.output, "Y");
    const auto width = ShellValue(result.output, "WIDTH");
    const auto height = ShellValue(result.output, "HEIGHT");
    if (!x || !y || !width || !height) return std::nullopt;
    return WindowGeometry{*x, *y, *width, *height};
}

// Only one trailing newline is removed; on failure this returns whatever was printed, possibly
// empty.
std::string DisplaySession::WindowName(WindowId window) const {
    std::string name = Tool({"xdotool", "getwindowname", std::to_string(window)}).output;
    if (!name.empty() && name.back() == '\n') name.pop_back();
    return name;
}

// stoi stops at the trailing newline; empty or non-numeric output gives nullopt.
std::optional<int> DisplaySession::WindowPid(WindowId window) const {
    const CommandResult result = Tool({"xdotool", "getwindowpid", std::to_string(window)});
    if (!result.Ok()) return std::nullopt;
    try {
        return std::stoi(result.output);
    } catch (...) {
        return std::nullopt;
    }
}

// Decorated when the value after " = " holds anything besides zeros, commas, spaces and newlines:
// "= 0, 0, 0, 0" gives false, "= 1, 1, 20, 1" gives true. Output without " = ", such as a missing
// property, gives false.
bool DisplaySession::IsDecorated(WindowId window) const {
    const CommandResult result = Tool({"xprop", "-id", std::to_string(window), "_NET_FRAME_EXTENTS"});
    const size_t eq = result.output.find(" = ");
    if (!result.Ok() || eq == std::string::npos) return false;
    return result.output.find_first_not_of("0, \n", eq + 3) != std::string::npos;
}

bool DisplaySession::Activate(WindowId window) const {
    // --sync waits for the window manager, which a loaded machine keeps waiting.
    return Tool({"xdotool", "windowactivate", "--sync", std::to_string(window)}, std::chrono::seconds(30)).Ok();
}

std::optional<ScreenPoint> DisplaySession::Pointer() const {
    const CommandResult result = Tool({"xdotool", "getmouselocation", "--shell"});
    const auto x = ShellValue(result.output, "X");
    const auto y = ShellValue(result.output, "Y");
    if (!result.Ok() || !x || !y) return std::nullopt;
    return ScreenPoint{*x, *y};
}

bool DisplaySession::MovePointer(ScreenPoint to) const {
    // A Pointer read that failed is nullopt and never equals `to`, so the move still runs.
    if (Pointer() == to) return true;
    return Tool({"xdotool", "mousemove", "--sync", std::to_string(to.x), std::to_string(to.y)}).Ok();
}

bool DisplaySession::Click(int button) const { return Tool({"xdotool", "click", std::to_string(button)}).Ok(); }

// No click happens if the pointer could not be placed.
bool DisplaySession::ClickAt(ScreenPoint at, int button) const { return MovePointer(at) && Click(button); }

bool DisplaySession::Drag(ScreenPoint from, ScreenPoint to) const {
    std::vector<std::string> argv = {"xdotool", "mousemove", std::to_string(from.x), std::to_string(from.y), "mousedown", "1"};
    constexpr int kSteps = 20;
    for (int step = 1; step <= kSteps; ++step) {
        // Integer division: from (0,0) to (100,50), step 1 gives (5,2) and step 20 lands exactly
        // on (100,50).
        const int x = from.x + (to.x - from.x) * step / kSteps;
        const int y = from.y + (to.y - from.y) * step / kSteps;
        // A hand's pace: the drag's ends exchange messages between two moves.
        argv.insert(argv.end(), {"sleep", "0.05", "mousemove", std::to_string(x), std::to_string(y)});
    }
    // Time is the gesture here, not a wait for a result: a hand rests on the target before it
    // lets go, so the target has answered the last move. Callers wait for the drop's effect and
    // drag again if a loaded display lost it.
    argv.insert(argv.end(), {"sleep", "0.3", "mouseup", "1"});
    return Tool(argv, std::chrono::seconds(30)).Ok();
}

bool DisplaySession::ClickAt(ScreenPoint at, int button, const std::string& heldKey) const {
    // keydown, click and keyup run in one xdotool command, so the key is down across the click
    // only.
    return MovePointer(at) &&
           Tool({"xdotool", "keydown", heldKey, "click", std::to_string(button), "keyup", heldKey}).Ok();
}

bool DisplaySession::Key(const std::string& keys) const {
    // --clearmodifiers lifts modifiers that are held at the time, so they do not change the
    // keystroke.
    return Tool({"xdotool", "key", "--clearmodifiers", keys}).Ok();
}

bool DisplaySession::Type(const std::string& text) const {
    // 30 ms between characters under a 30 s timeout leaves room for roughly 1000 characters.
    return Tool({"xdotool", "type", "--clearmodifiers", "--delay", "30", text}, std::chrono::seconds(30)).Ok();
}

bool DisplaySession::CloseWithWindowManager(WindowId window) const {
    // Through the keyboard: openbox grabs alt+F4 on the root window, so the keys must be
    // real (XTEST) presses with the window focused, not events sent to the window.
    return Activate(window) && Tool({"xdotool", "key", "--clearmodifiers", "alt+F4"}).Ok();
}

// Builds e.g. "activewindow: 123 'name', windowfocus: none"; query + 3 skips the "get" prefix.
std::string DisplaySession::FocusReport() const {
    std::string report;
    for (const char* query : {"getactivewindow", "getwindowfocus"}) {
        const CommandResult result = Tool({"xdotool", query});
        const std::vector<WindowId> ids = ParseIds(result.output);
        if (!report.empty()) report += ", ";
        report += std::string(query + 3) + ": ";
        report += ids.empty() ? "none" : std::to_string(ids.front()) + " '" + WindowName(ids.front()) + "'";
    }
    return report;
}

bool DisplaySession::Screenshot(const std::filesystem::path& file) const {
    // Missing parent directories are created first, then import writes the whole root window.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    return Tool({kImport, "-window", "root", file.string()}, std::chrono::seconds(30)).Ok();
}

bool DisplaySession::ScreenshotWindow(WindowId window, const std::filesystem::path& file) const {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    return Tool({kImport, "-window", std::to_string(window), file.string()}, std::chrono::seconds(30)).Ok();
}

}  // namespace e2e

namespace e2e {

// Coordinates outside the screenshot fail the check instead of reading out of range, so such a
// wait runs to its timeout.
std::optional<ScreenImage> DisplaySession::WaitForPixel(int x, int y, const std::function<bool(const Rgb&)>& check,
                                                        const std::filesystem::path& file,
                                                        std::chrono::milliseconds timeout) const {
    return WaitForScreen(
        [&](const ScreenImage& image) {
            return x >= 0 && y >= 0 && x < image.Width() && y < image.Height() && check(image.Pixel(x, y));
        },
        file, timeout);
}

// At least one screenshot is taken even with a zero timeout. A failed screenshot keeps the
// previous image; the result is nullopt only when none succeeded, otherwise the last image,
// whether or not it passed, so callers check it again.
std::optional<ScreenImage> DisplaySession::WaitForScreen(const std::function<bool(const ScreenImage&)>& check,
                                                         const std::filesystem::path& file,
                                                         std::chrono::milliseconds timeout) const {
    const auto deadline = Clock::now() + timeout;
    std::optional<ScreenImage> image;
    do {
        if (Screenshot(file)) {
            image = ScreenImage::Load(file);
            if (check(*image)) break;
        }
        std::this_thread::sleep_for(250ms);
    } while (Clock::now() < deadline);
    return image;
}

}  // namespace e2e
