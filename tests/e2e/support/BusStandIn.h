#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "Environment.h"
#include "TempDirectory.h"

namespace e2e {

class DisplaySession;
class SessionBus;

// A desktop's service on a test's session bus, played by one of the harness's scripts
// (support/*_service.py, on support/bus_stand_in.py): started with the display's environment
// on that bus, ready once it owns its name, which it tells by making its record file. It ends
// with the object, before the bus does; its callers then see its name go.
class BusStandIn {
public:
    struct Options {
        std::string what;                    // for messages: "the inhibit service"
        std::string script;                  // the script's path
        std::string recordName;              // its record file's name in its own folder
        std::vector<std::string> arguments;  // after the record's path
    };

    // Throws std::runtime_error when the service does not own its name within a minute.
    BusStandIn(const DisplaySession& display, const SessionBus& bus, Options options);
    ~BusStandIn();
    BusStandIn(const BusStandIn&) = delete;
    BusStandIn& operator=(const BusStandIn&) = delete;

    // Where the service writes what it was asked; a test reads it through OutputFile.
    const std::filesystem::path& Record() const { return m_record; }
    // What it printed; a test may add its own lines there.
    const std::filesystem::path& LogFile() const { return m_log; }
    // The environment that reaches it and the bus, for tools a test calls it with.
    const Environment& ToolEnvironment() const { return m_environment; }

private:
    TempDirectory m_directory{"varnholt-bus-service"};
    Environment m_environment;
    std::filesystem::path m_record;
    std::filesystem::path m_log;
    std::unique_ptr<ChildProcess> m_process;
};

}  // namespace e2e
