/*
 * Sends alt+F4 in rounds until a check from the caller sees its effect or the deadline passes.
 * CloseWithWindowManagerUntil runs the loop, giving each round's check kPatience or whatever is
 * left of the deadline, whichever is less. The other two functions only supply checks: one records
 * the window it found, and one polls the process and then, once the close took, waits out the
 * deadline and dumps stacks with gdb if it still runs.
 */
#include "WindowManagerClose.h"

#include <algorithm>
#include <cstdio>

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long one ask gets to show its effect before it counts as lost: far above the
// slowest close seen under two CPU hogs (about 3 s).
constexpr milliseconds kPatience{10000};

// Clamped at zero, so a deadline already passed gives the check a zero wait rather than a negative
// one.
milliseconds Remaining(Clock::time_point deadline) {
    return std::max(milliseconds(0), std::chrono::duration_cast<milliseconds>(deadline - Clock::now()));
}

}  // namespace

bool CloseWithWindowManagerUntil(const DisplaySession& display, WindowId window,
                                 const std::function<bool(milliseconds)>& arrived, milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    // A do-while, so even a zero timeout sends one ask. With a 25 s timeout and checks that use
    // their whole wait, the rounds wait 10, 10 and then 5 s.
    do {
        if (!display.CloseWithWindowManager(window)) std::fprintf(stderr, "alt+F4 could not be sent\n");
        if (arrived(std::min(kPatience, Remaining(deadline)))) return true;
        std::fprintf(stderr, "the close was lost (%s); asking again\n", display.FocusReport().c_str());
    } while (Clock::now() < deadline);
    return false;
}

std::optional<WindowId> CloseUntilWindowShows(const DisplaySession& display, WindowId window,
                                              const std::string& pattern, milliseconds timeout) {
    std::optional<WindowId> shown;
    // The result is dropped: each round overwrites `shown`, so it holds the last round's find, or
    // nullopt when every round failed.
    CloseWithWindowManagerUntil(
        display, window, [&](milliseconds wait) { return (shown = display.WaitForWindow(pattern, wait)).has_value(); },
        timeout);
    return shown;
}

std::optional<ExitStatus> CloseAndWaitForExit(const DisplaySession& display, WindowId window, ChildProcess& process,
                                              milliseconds timeout, const std::function<void()>& whilePolling) {
    const auto deadline = Clock::now() + timeout;
    std::optional<ExitStatus> status;
    // Polls the process in 200 ms steps until `wait` runs out. If the process has not ended by
    // then, the close still counts as taken when the window is already gone.
    const auto exitedOrWindowGone = [&](milliseconds wait) {
        const auto until = Clock::now() + wait;
        do {
            if (whilePolling) whilePolling();
            if ((status = process.Wait(milliseconds(200)))) return true;
        } while (Clock::now() < until);
        return display.WaitForWindowGone(window, milliseconds(0));
    };
    // The close took effect, but `status` is set only if the process had already ended.
    if (!CloseWithWindowManagerUntil(display, window, exitedOrWindowGone, timeout)) return std::nullopt;
    // Closed, yet perhaps still running: wait out the rest, then show where it hangs.
    while (!status && Clock::now() < deadline) {
        if (whilePolling) whilePolling();
        status = process.Wait(milliseconds(200));
    }
    if (status) return status;
    // Attaches to the hung process by pid, with 60 s to print every thread's backtrace. The result
    // is still nullopt.
    const CommandResult stacks =
        ChildProcess::Run({"gdb", "-p", std::to_string(process.Pid()), "-batch", "-ex", "thread apply all bt"},
                          IsolatedEnvironment(), std::chrono::seconds(60));
    std::fprintf(stderr, "the window is gone but its process still runs:\n%s\n", stacks.output.c_str());
    return std::nullopt;
}

}  // namespace e2e
