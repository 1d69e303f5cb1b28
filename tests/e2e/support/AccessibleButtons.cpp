/*
 * Runs the accessible_buttons helper as a child process with the client's pid and an optional mode
 * flag, then parses its tab-separated lines (name, states, box) into AccessibleButton values. The
 * constructor builds the helper's environment once: the display's client variables plus the test's
 * bus address, with NO_AT_BRIDGE removed. Now makes one query and WaitFor repeats it until a check
 * passes. Focused, Named, Names and Describe only read a list already fetched, and Press runs the
 * same helper with a button name to act on it.
 */
#include "AccessibleButtons.h"

#include <sstream>

#include "ChildProcess.h"
#include "DisplaySession.h"
#include "SessionBus.h"
#include "Waits.h"

namespace e2e {

namespace {

// A name as accessible_buttons.py writes it on its one line: \\, \n and \t for a backslash,
// a line break and a tab.
std::string Unescaped(const std::string& written) {
    std::string name;
    for (size_t i = 0; i < written.size(); ++i) {
        // A backslash at the very end has nothing to escape, so it is kept as written, like any
        // character not after a backslash.
        if (written[i] != '\\' || i + 1 == written.size()) {
            name += written[i];
            continue;
        }
        const char next = written[++i];
        // An unknown escape keeps the escaped character, so a written "\x" gives "x"; for example
        // a, backslash, t, b gives a, tab, b.
        name += next == 'n' ? '\n' : next == 't' ? '\t' : next;
    }
    return name;
}

}  // namespace

AccessibleButtons::AccessibleButtons(const DisplaySession& display, const SessionBus& bus, pid_t pid)
    : m_environment(display.ClientEnvironment()), m_pid(pid) {
    // Only the bus address is added to the display's variables, and NO_AT_BRIDGE is dropped so
    // neither value reaches the helper.
    m_environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address()).Unset("NO_AT_BRIDGE");
}

Environment AccessibleButtons::ClientEnvironment(const SessionBus& bus) {
    // GTK's bridge stays off for NO_AT_BRIDGE=1 only.
    return Environment::Empty().Set("DBUS_SESSION_BUS_ADDRESS", bus.Address()).Set("NO_AT_BRIDGE", "0");
}

std::optional<std::vector<AccessibleButton>> AccessibleButtons::Now(Kind kind) const {
    std::vector<std::string> argv = {VARNHOLT_E2E_ACCESSIBLE_BUTTONS, std::to_string(m_pid)};
    // The mode flag goes between the helper's path and the pid; for example MenuItems gives
    // {helper, "--menu-items", pid}, and Buttons passes no flag.
    if (kind == Kind::MenuItems) argv.insert(argv.begin() + 1, "--menu-items");
    if (kind == Kind::Labels) argv.insert(argv.begin() + 1, "--labels");
    const CommandResult result = ChildProcess::Run(argv, m_environment, std::chrono::seconds(60));
    // A failed run gives nullopt, which callers read as the process not being on the bus yet; an
    // empty list instead means it answered with no buttons.
    if (!result.Ok()) {
        return std::nullopt;
    }
    std::vector<AccessibleButton> buttons;
    std::istringstream lines(result.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        AccessibleButton button;
        std::string states;
        std::string box;
        // A line with fewer than three tab-separated fields is skipped rather than failing the
        // whole answer; the box is everything after the second tab.
        if (!std::getline(fields, button.name, '\t') || !std::getline(fields, states, '\t') || !std::getline(fields, box)) {
            continue;
        }
        button.name = Unescaped(button.name);
        // The states are matched as substrings of the second field, whatever separates them.
        button.focused = states.find("focused") != std::string::npos;
        button.focusable = states.find("focusable") != std::string::npos;
        button.showing = states.find("showing") != std::string::npos;
        // The box holds four whitespace-separated integers; a short or malformed box leaves the
        // fields it cannot read at 0.
        std::istringstream(box) >> button.x >> button.y >> button.width >> button.height;
        buttons.push_back(button);
    }
    return buttons;
}

std::vector<AccessibleButton> AccessibleButtons::WaitFor(
    const std::function<bool(const std::vector<AccessibleButton>&)>& check, std::chrono::milliseconds timeout,
    Kind kind) const {
    std::vector<AccessibleButton> last;
    WaitUntil(
        [&] {
            // A failed query counts as an empty list, and the list returned is the last one seen,
            // whether the check passed or the wait timed out.
            last = Now(kind).value_or(std::vector<AccessibleButton>{});
            return check(last);
        },
        timeout);
    return last;
}

std::string AccessibleButtons::Focused(const std::vector<AccessibleButton>& buttons) {
    for (const AccessibleButton& button : buttons) {
        // The first focused button in list order wins.
        if (button.focused) {
            return button.name;
        }
    }
    return {};
}

const AccessibleButton* AccessibleButtons::Named(const std::vector<AccessibleButton>& buttons, const std::string& name) {
    for (const AccessibleButton& button : buttons) {
        // The pointer points into the caller's vector and is valid only while that vector lives
        // unchanged; with duplicate names the first one is returned.
        if (button.name == name) {
            return &button;
        }
    }
    return nullptr;
}

std::set<std::string> AccessibleButtons::Names(const std::vector<AccessibleButton>& buttons) {
    // Duplicate names collapse into one entry.
    std::set<std::string> names;
    for (const AccessibleButton& button : buttons) {
        names.insert(button.name);
    }
    return names;
}

std::string AccessibleButtons::Describe(const std::vector<AccessibleButton>& buttons) {
    std::string text;
    for (const AccessibleButton& b : buttons) {
        text += b.name + (b.focused ? " (focused)" : "") + " at " + std::to_string(b.x) + "," + std::to_string(b.y) +
                " " + std::to_string(b.width) + "x" + std::to_string(b.height) + "\n";
    }
    return text.empty() ? "nothing on the accessibility bus\n" : text;
}

bool AccessibleButtons::Press(const std::string& name) const {
    return ChildProcess::Run({VARNHOLT_E2E_ACCESSIBLE_BUTTONS, std::to_string(m_pid), name}, m_environment,
                             std::chrono::seconds(60))
        .Ok();
}

}  // namespace e2e
