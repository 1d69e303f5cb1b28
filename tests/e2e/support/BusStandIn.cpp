/*
 * Starts a Python service script on the test's session bus as a child process, with the record
 * path as its first argument and any extra arguments after it, and its output goes to service.log
 * in a private temporary folder. The constructor blocks until the script creates its record file.
 */
#include "BusStandIn.h"

#include <stdexcept>

#include "DisplaySession.h"
#include "OutputFile.h"
#include "SessionBus.h"
#include "Waits.h"

namespace e2e {

// m_directory is declared before m_record and m_log, so it is built first and its path is ready
// here.
BusStandIn::BusStandIn(const DisplaySession& display, const SessionBus& bus, Options options)
    : m_environment(display.ClientEnvironment()),
      m_record(m_directory.Path() / options.recordName),
      m_log(m_directory.Path() / "service.log") {
    m_environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    ChildProcess::Options process;
    process.argv = {"/usr/bin/python3", options.script, m_record.string()};
    process.argv.insert(process.argv.end(), options.arguments.begin(), options.arguments.end());
    process.environment = m_environment;
    process.outputFile = m_log;
    m_process = std::make_unique<ChildProcess>(process);
    // The record appears once the name is owned: well under a second, a minute on a loaded suite.
    if (!WaitUntil([&] { return std::filesystem::exists(m_record) || !m_process->Running(); }, std::chrono::seconds(60)) ||
        !std::filesystem::exists(m_record)) {
        throw std::runtime_error(options.what + " did not take its name:\n" + OutputFile(m_log).Text());
    }
}

BusStandIn::~BusStandIn() = default;

}  // namespace e2e
