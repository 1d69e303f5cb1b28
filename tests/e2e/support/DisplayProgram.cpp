/*
 * Starts a helper program on a test display and keeps what it prints in a log file. The
 * constructor gives the program the display's client environment, points its output at the file
 * held by m_output, and then launches it as a ChildProcess. ProbeWindow builds its command line by
 * putting the probe window program, fixed at build time, in front of the caller's arguments.
 */
#include "DisplayProgram.h"

#include <stdexcept>

namespace e2e {

DisplayProgram::DisplayProgram(const DisplaySession& display, std::vector<std::string> argv, std::filesystem::path log)
    : m_output(std::move(log)) {
    ChildProcess::Options options;
    options.argv = std::move(argv);
    options.environment = display.ClientEnvironment();
    // m_output is built in the initializer list, so its path already exists here.
    options.outputFile = m_output.Path();
    m_process = std::make_unique<ChildProcess>(options);
}

namespace {

std::vector<std::string> ProbeWindowCommand(const std::vector<std::string>& arguments) {
#ifdef VARNHOLT_E2E_PROBE_WINDOW
    std::vector<std::string> argv = {VARNHOLT_E2E_PROBE_WINDOW};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
#else
    // Without the define the arguments go unused, and constructing a ProbeWindow throws before any
    // process starts.
    static_cast<void>(arguments);
    throw std::runtime_error("built without the probe window (GTK)");
#endif
}

}  // namespace

ProbeWindow::ProbeWindow(const DisplaySession& display, const std::vector<std::string>& arguments,
                         std::filesystem::path log)
    : DisplayProgram(display, ProbeWindowCommand(arguments), std::move(log)) {}

}  // namespace e2e
