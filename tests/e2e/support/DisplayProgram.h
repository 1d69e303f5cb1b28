#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DisplaySession.h"
#include "OutputFile.h"

namespace e2e {

// A helper program of the test's on its display (a probe window, a drag source, a tray), as
// the session's own, with what it prints kept in a file.
class DisplayProgram {
public:
    DisplayProgram(const DisplaySession& display, std::vector<std::string> argv, std::filesystem::path log);

    ChildProcess& Process() { return *m_process; }
    const ChildProcess& Process() const { return *m_process; }
    const OutputFile& Output() const { return m_output; }
    // Polls until the program has printed exactly this line.
    bool WaitForLine(const std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const {
        return m_output.WaitForLine(line, timeout);
    }
    std::string Log() const { return m_output.Text(); }

private:
    OutputFile m_output;
    std::unique_ptr<ChildProcess> m_process;
};

// e2e-probe-window (support/ProbeWindowMain.cpp): a bare GTK window of one colour that
// reports its place, the clicks and keys that reach it and its closing, one line each.
class ProbeWindow : public DisplayProgram {
public:
    // The window's arguments (--title, --size, --color, ...), its report lines in `log`.
    ProbeWindow(const DisplaySession& display, const std::vector<std::string>& arguments, std::filesystem::path log);
};

}  // namespace e2e
