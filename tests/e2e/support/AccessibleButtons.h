#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Environment.h"

namespace e2e {

class DisplaySession;
class SessionBus;

// A push button (or a menu item) of the client as assistive technologies see it over AT-SPI.
struct AccessibleButton {
    std::string name;
    bool focused = false;
    bool focusable = false;
    bool showing = false;
    int x = 0;  // on the screen
    int y = 0;
    int width = 0;
    int height = 0;
};

// Asks the accessibility bus of a test's desktop session (the one its SessionBus activates)
// about a process's push buttons, as a screen reader would, through
// support/accessible_buttons.py. The client must run on that bus with its bridge on:
// ClientEnvironment() gives the variables.
class AccessibleButtons {
public:
    // The push buttons of the client's windows, the items of its menus on screen (a tray
    // icon's menu), or the labels of its message boxes (their text is the name).
    enum class Kind { Buttons, MenuItems, Labels };

    AccessibleButtons(const DisplaySession& display, const SessionBus& bus, pid_t pid);

    // What a client needs to show itself on the bus.
    static Environment ClientEnvironment(const SessionBus& bus);

    // The buttons now; nullopt while the process has not shown up on the bus.
    std::optional<std::vector<AccessibleButton>> Now(Kind kind = Kind::Buttons) const;
    // Polls until the buttons pass the check; the last answer, passing or not.
    std::vector<AccessibleButton> WaitFor(const std::function<bool(const std::vector<AccessibleButton>&)>& check,
                                          std::chrono::milliseconds timeout, Kind kind = Kind::Buttons) const;
    // The name of the focused button, empty when none has the focus.
    static std::string Focused(const std::vector<AccessibleButton>& buttons);
    static const AccessibleButton* Named(const std::vector<AccessibleButton>& buttons, const std::string& name);
    static std::set<std::string> Names(const std::vector<AccessibleButton>& buttons);
    // One line a button: its name, focus and place, for failure messages.
    static std::string Describe(const std::vector<AccessibleButton>& buttons);
    // Does the button's action ("click"), as a screen reader's user would.
    bool Press(const std::string& name) const;

private:
    Environment m_environment;
    pid_t m_pid;
};

}  // namespace e2e
