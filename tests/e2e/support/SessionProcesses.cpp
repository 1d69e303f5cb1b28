/*
 * Finds every process that carries a session's mark in its environment, and ends whichever of them
 * outlive the session. NewSessionId makes the mark's value. ProcessesOfSession rescans the process
 * list on each call, so processes that start or end between two scans are seen by the next.
 * EndLeftoverProcesses first polls that scan through a grace period, reaping any of its own
 * children as it goes, then kills and reaps whatever is left. ExpectNoLeftoverProcesses turns the
 * names of the killed processes into a failure of the running test.
 */
#include "SessionProcesses.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>


namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Only a whole entry counts, so a search for "VARNHOLT_E2E_SESSION=bus-12-1" does not match a
// process holding "VARNHOLT_E2E_SESSION=bus-12-10".
bool EnvironmentHolds(pid_t pid, const std::string& entry) {
    // A process that has ended meanwhile holds nothing.
    const std::vector<std::string> entries = ProcessEnvironment(pid);
    return std::find(entries.begin(), entries.end(), entry) != entries.end();
}

// Reads the command line while the process still exists, since the caller kills it right after.
std::string Describe(const ProcessEntry& process) {
    std::string text = std::to_string(process.pid) + " (" + process.name + ")";
    for (const std::string& argument : ProcessArguments(process.pid)) text += " " + argument;
    return text;
}

// A leftover that was our own child stays a zombie until reaped here.
void ReapIfOurs(pid_t pid) {
    // WNOHANG keeps this from blocking; for a pid that is not our child, waitpid simply fails and
    // the result is ignored.
    int ignored = 0;
    ::waitpid(pid, &ignored, WNOHANG);
}

}  // namespace

std::string NewSessionId(const std::string& kind) {
    static std::atomic<unsigned> counter{0};
    // For example "bus-4711-3": the pid keeps test programs running side by side apart, and the
    // atomic counter gives concurrent calls within one program distinct numbers.
    return kind + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}

std::vector<ProcessEntry> ProcessesOfSession(const std::string& id) {
    const std::string entry = std::string(kSessionVariable) + "=" + id;
    std::vector<ProcessEntry> found;
    for (const ProcessEntry& process : ListProcesses()) {
        // This program is left out, so it is never counted as a leftover or killed.
        if (process.pid != ::getpid() && EnvironmentHolds(process.pid, entry)) found.push_back(process);
    }
    return found;
}

std::vector<std::string> EndLeftoverProcesses(const std::string& id, std::chrono::milliseconds grace) {
    const auto deadline = Clock::now() + grace;
    std::vector<ProcessEntry> left = ProcessesOfSession(id);
    // Stops early once the session has no processes left, so a clean session costs one scan.
    while (!left.empty() && Clock::now() < deadline) {
        for (const ProcessEntry& process : left) ReapIfOurs(process.pid);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // polling pace of a condition wait
        left = ProcessesOfSession(id);
    }
    std::vector<std::string> described;
    for (const ProcessEntry& process : left) {
        // Named before the kill, while its command line can still be read.
        described.push_back(Describe(process));
        ::kill(process.pid, SIGKILL);
    }
    // Killed ones vanish at once unless they are our children, which reaping finishes.
    const auto killDeadline = Clock::now() + std::chrono::seconds(10);
    // Bounded by its own deadline; the names are returned whether or not the killed processes are
    // gone by then.
    while (!left.empty() && Clock::now() < killDeadline) {
        for (const ProcessEntry& process : left) ReapIfOurs(process.pid);
        left = ProcessesOfSession(id);
        if (!left.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling pace of a condition wait
    }
    return described;
}

void ExpectNoLeftoverProcesses(const std::string& id, const std::string& session,
                               std::chrono::milliseconds grace) {
    const std::vector<std::string> left = EndLeftoverProcesses(id, grace);
    if (left.empty()) return;
    std::string list;
    for (const std::string& process : left) list += "\n  " + process;
    // ADD_FAILURE is non-fatal, so a destructor calling this goes on tearing down.
    ADD_FAILURE() << session << " left processes running after it ended (killed now):" << list;
}

}  // namespace e2e
