#include "InhibitService.h"

#include <algorithm>

#include "OutputFile.h"
#include "Waits.h"

namespace e2e {

namespace {

BusStandIn::Options ServiceOptions(InhibitService::Kind kind, std::chrono::milliseconds answerDelay) {
    using Kind = InhibitService::Kind;
    // The kind picks the service's single mode argument: portal, failing-portal or screensaver.
    BusStandIn::Options options{"the inhibit service", VARNHOLT_E2E_INHIBIT_SERVICE, "inhibitions.tsv",
                                {kind == Kind::Portal          ? "portal"
                                 : kind == Kind::FailingPortal ? "failing-portal"
                                                               : "screensaver"}};
    if (answerDelay > std::chrono::milliseconds::zero()) {
        // The delay goes in seconds with a fraction, e.g. 1500 ms becomes "1.500000"; a zero delay
        // adds no argument.
        options.arguments.push_back(std::to_string(answerDelay.count() / 1000.0));
    }
    return options;
}

}  // namespace

InhibitService::InhibitService(const DisplaySession& display, const SessionBus& bus, Kind kind,
                               std::chrono::milliseconds answerDelay)
    : m_service(display, bus, ServiceOptions(kind, answerDelay)) {}

InhibitService::~InhibitService() = default;

std::vector<InhibitService::Event> InhibitService::Events() const {
    std::vector<Event> events;
    for (const std::vector<std::string>& fields : OutputFile(m_service.Record()).Records()) {
        if (fields.size() < 3 || (fields[0] == "inhibit" && fields.size() < 6)) continue;  // not one of its lines
        Event event;
        event.what = fields[0];
        event.sender = fields[1];
        event.key = fields[2];
        if (event.what == "inhibit") {
            event.subject = fields[3];
            // std::stoul throws on a flags field that is not a number, so such a line ends Events
            // with an exception instead of being skipped.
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
        } else if (event.what != "asked") {
            // Any later event other than "asked" (release, gone or failed) ends every held
            // inhibition with the same key. An "asked" line ends nothing, since its key is a
            // method name.
            std::erase_if(held, [&](const Event& granted) { return granted.key == event.key; });
        }
    }
    return held;
}

bool InhibitService::WaitUntilHeld(std::size_t count, std::chrono::milliseconds timeout) const {
    // Held is rebuilt from the file on each poll, and the count must match exactly, so holding
    // more than `count` also keeps waiting.
    return WaitUntil([&] { return Held().size() == count; }, timeout);
}

std::string InhibitService::Log() const {
    return "inhibitions:\n" + OutputFile(m_service.Record()).Text() + "service output:\n" +
           OutputFile(m_service.LogFile()).Text();
}

}  // namespace e2e
