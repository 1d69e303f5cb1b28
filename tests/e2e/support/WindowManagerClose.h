#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "DisplaySession.h"

namespace e2e {

// Closing a window as a user does, with alt+F4 through the window manager. Now and then a
// loaded machine loses the keys on the way (the window manager never sees them), which
// is no fault of the client's: each close here asks again while its effect has not come,
// reports every lost ask with where the focus was, and gives up only at the deadline.

// Asks until `arrived(wait)` (which may wait up to `wait`) says the close took effect.
bool CloseWithWindowManagerUntil(const DisplaySession& display, WindowId window,
                                 const std::function<bool(std::chrono::milliseconds)>& arrived,
                                 std::chrono::milliseconds timeout);

// Asks until a window named after `pattern` (a question the close raises) shows.
std::optional<WindowId> CloseUntilWindowShows(const DisplaySession& display, WindowId window,
                                              const std::string& pattern, std::chrono::milliseconds timeout);

// Asks until the process ends. A process whose window went but which does not end is a
// fault: its threads' stacks go to stderr. `whilePolling` runs between short waits, for
// checks that must hold until the end.
std::optional<ExitStatus> CloseAndWaitForExit(const DisplaySession& display, WindowId window, ChildProcess& process,
                                              std::chrono::milliseconds timeout,
                                              const std::function<void()>& whilePolling = {});

}  // namespace e2e
