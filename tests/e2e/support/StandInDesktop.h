#pragma once

#include <sys/types.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CallLog.h"
#include "Environment.h"
#include "TempDirectory.h"
#include "WatchedFolder.h"
#include "WatchedSocket.h"

namespace e2e {

// A contributor's desktop made of stand-ins that note whoever uses them, for running tests
// in it and showing that nothing of it reaches them and that they reach nothing of it:
//  - a display, a session bus (at its address and in its runtime folder), a sound server, a
//    Wayland and a PipeWire socket, and a web proxy: sockets that note each caller;
//  - a home (with the client's own settings, a download folder, a browser association, a
//    theme), XDG folders and a runtime folder, watched for any opening or writing;
//  - dbus-launch first on the PATH, where GLib looks for it to autolaunch a bus, and a
//    browser: programs that note each call;
//  - an input method, a language, a theme, a scale, modules, proxies: variables looked for
//    in the environment of every process the tests start.
class StandInDesktop {
public:
    StandInDesktop();
    ~StandInDesktop();
    StandInDesktop(const StandInDesktop&) = delete;
    StandInDesktop& operator=(const StandInDesktop&) = delete;

    // This program's environment with the desktop's variables set, for a test program run in
    // the desktop.
    Environment Variables() const;

    // Looks through the environment of the processes these test programs started (they hold
    // the desktop's variables themselves) for any of the desktop's; called now and then while
    // they run, as processes come and go.
    void LookForItsVariables(const std::vector<pid_t>& programs);

    // Everything of the desktop that was used so far, one a line; empty when nothing was.
    std::vector<std::string> Reached() const;

private:
    TempDirectory m_root{"varnholt-stand-in-desktop"};
    TempDirectory m_programs{"varnholt-stand-in-programs"};
    std::vector<std::pair<std::string, std::unique_ptr<WatchedSocket>>> m_sockets;  // what, socket
    std::unique_ptr<WatchedSocket> m_display;
    std::unique_ptr<WatchedSocket> m_proxy;
    std::vector<std::pair<std::string, CallLog>> m_calls;  // what, its call log
    Environment m_variables = Environment::Empty();      // the desktop's own, over this program's
    std::set<std::string> m_variablesFound;
    std::unique_ptr<WatchedFolder> m_folders;  // last: made once everything is in place
};

}  // namespace e2e
