#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DisplaySession.h"

namespace e2e {

// A helper program of the test's on its display (a probe window, a drag source), as the
// session's own, with what it prints kept in a file.
class DisplayProgram {
public:
    DisplayProgram(const DisplaySession& display, std::vector<std::string> argv, std::filesystem::path log);

    ChildProcess& Process() { return *m_process; }
    // Polls until the program has printed exactly this line.
    bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    std::string Log() const;

private:
    std::filesystem::path m_log;
    std::unique_ptr<ChildProcess> m_process;
};

}  // namespace e2e
