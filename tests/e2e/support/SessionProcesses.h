#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace e2e {

// Every process a test session starts carries this variable, set to the session's own id,
// in its environment, and hands it on to whatever it starts in turn, however far that
// detaches (a session of its own, a bus activating a service). /proc/PID/environ then finds
// all of them when the session is over, whatever process group or parent they ended up in.
inline constexpr const char* kSessionVariable = "VARNHOLT_E2E_SESSION";

// An id no other session of this machine has, now or earlier in this run.
std::string NewSessionId(const std::string& kind);

// The live processes (zombies have no environment) whose environment marks them as started
// by the session.
std::vector<ProcessEntry> ProcessesOfSession(const std::string& id);

// For the end of a session, once it has stopped what it started: waits up to `grace` for the
// session's processes to exit, kills those still there, and names them ("PID (name) command
// line"), so the caller can fail the test that left them behind.
std::vector<std::string> EndLeftoverProcesses(const std::string& id, std::chrono::milliseconds grace);

// Fails the running test when the session left processes behind (ended by now). The default
// grace is generous: everything was asked to stop already, but a loaded machine is slow.
void ExpectNoLeftoverProcesses(const std::string& id, const std::string& session,
                               std::chrono::milliseconds grace = std::chrono::seconds(20));

}  // namespace e2e
