#include "InhibitService.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "DisplaySession.h"
#include "FrameActions.h"
#include "OutputFile.h"
#include "SessionBus.h"

namespace e2e {

namespace {

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t')) fields.push_back(field);
    return fields;
}

}  // namespace

InhibitService::InhibitService(const DisplaySession& display, const SessionBus& bus, Kind kind)
    : m_record(m_directory.Path() / "inhibitions.tsv"), m_log(m_directory.Path() / "service.log") {
    Environment environment = display.ClientEnvironment();
    environment.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address());
    ChildProcess::Options options;
    options.argv = {"/usr/bin/python3", VARNHOLT_E2E_INHIBIT_SERVICE, m_record.string(),
                    kind == Kind::Portal          ? "portal"
                    : kind == Kind::FailingPortal ? "failing-portal"
                                                  : "screensaver"};
    options.environment = environment;
    options.outputFile = m_log;
    m_process = std::make_unique<ChildProcess>(options);
    // The record appears once the name is owned: well under a second, a minute on a loaded suite.
    if (!WaitUntil([&] { return std::filesystem::exists(m_record) || !m_process->Running(); }, std::chrono::seconds(60)) ||
        !std::filesystem::exists(m_record)) {
        throw std::runtime_error("the inhibit service did not take its name:\n" + Log());
    }
}

InhibitService::~InhibitService() = default;

std::vector<InhibitService::Event> InhibitService::Events() const {
    std::vector<Event> events;
    std::istringstream lines(OutputFile(m_record).Text());
    std::string line;
    while (std::getline(lines, line)) {
        const std::vector<std::string> fields = Fields(line);
        if (fields.size() < 3 || (fields[0] == "inhibit" && fields.size() < 6)) continue;  // still being written
        Event event;
        event.what = fields[0];
        event.sender = fields[1];
        event.key = fields[2];
        if (event.what == "inhibit") {
            event.subject = fields[3];
            event.flags = static_cast<std::uint32_t>(std::stoul(fields[4]));
            event.reason = fields[5];
        }
        events.push_back(event);
    }
    return events;
}

std::vector<InhibitService::Event> InhibitService::Held() const {
    std::vector<Event> held;
    for (const Event& event : Events()) {
        if (event.what == "inhibit") {
            held.push_back(event);
        } else {
            std::erase_if(held, [&](const Event& granted) { return granted.key == event.key; });
        }
    }
    return held;
}

bool InhibitService::WaitUntilHeld(std::size_t count, std::chrono::milliseconds timeout) const {
    return WaitUntil([&] { return Held().size() == count; }, timeout);
}

std::string InhibitService::Log() const {
    return "inhibitions:\n" + OutputFile(m_record).Text() + "service output:\n" + OutputFile(m_log).Text();
}

}  // namespace e2e
