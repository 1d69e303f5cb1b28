#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "BusStandIn.h"

namespace e2e {

class DisplaySession;
class SessionBus;

// A desktop's service that keeps the screen on, on a test's session bus
// (support/inhibit_service.py): the desktop portal's Inhibit, or org.freedesktop.ScreenSaver.
// It keeps every inhibition it granted and how each ended. It ends with the object, before the
// bus does; its callers then see its name go.
class InhibitService {
public:
    // A failing portal grants each request, then says at once that its backend failed it.
    enum class Kind { Portal, FailingPortal, ScreenSaver };

    struct Event {
        // "asked" (a call that is answered later), "inhibit", "release" (by the caller), "gone"
        // (with the caller), "failed"
        std::string what;
        std::string sender;   // the caller's unique name on the bus
        std::string key;      // the portal's request handle, or the screen saver's cookie; "asked": the method
        std::string subject;  // "inhibit": the window (portal), the application's name (screen saver)
        std::uint32_t flags = 0;
        std::string reason;
    };

    // Throws std::runtime_error when the service does not own its name within a minute. With an
    // answer delay, each Inhibit is granted and answered that long after it came.
    InhibitService(const DisplaySession& display, const SessionBus& bus, Kind kind,
                   std::chrono::milliseconds answerDelay = std::chrono::milliseconds::zero());
    ~InhibitService();
    InhibitService(const InhibitService&) = delete;
    InhibitService& operator=(const InhibitService&) = delete;

    // Everything so far, oldest first.
    std::vector<Event> Events() const;
    // The inhibitions granted and not yet ended.
    std::vector<Event> Held() const;
    // Polls until `count` inhibitions are held; false at the timeout.
    bool WaitUntilHeld(std::size_t count, std::chrono::milliseconds timeout) const;
    // What the service recorded and printed, for failure messages.
    std::string Log() const;

private:
    BusStandIn m_service;
};

}  // namespace e2e
