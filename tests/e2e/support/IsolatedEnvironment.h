#pragma once

#include <string>

#include "Environment.h"

namespace e2e {

// What every process a test starts begins with (ChildProcess's default, and under the
// display's and the bus's own variables): the few settings of this test program that its
// children need, and nothing of the desktop it may run on. A contributor's desktop sets a
// display, a session bus, a runtime folder, an input method, a language, a theme, a scale, a
// sound server, proxies and a browser: none of them reaches a test, and no test reaches them.
//
// Kept: PATH, TMPDIR, USER, LOGNAME, LD_LIBRARY_PATH, the sanitizers' options and the
// harness's own VARNHOLT_E2E_* settings. Set in place of the desktop's:
//  - a home, XDG folders and a runtime folder of this test program's own, empty at first;
//  - a session bus address where no bus can be: with none set, GLib and libdbus autolaunch a
//    bus through dbus-launch (dbus-x11), on the test's display, which outlives the test;
//  - a sound server address where none can be: libpulse autospawns a server otherwise (for
//    an ordinary user), and that outlives the test too;
//  - no accessibility bridge (it would look for the missing bus) and LANG=C.UTF-8.
// A test that wants a desktop's bus starts a SessionBus and hands its address over.
Environment IsolatedEnvironment();

// The session bus address IsolatedEnvironment() sets: a socket path nothing listens on.
std::string NoSessionBusAddress();

}  // namespace e2e
