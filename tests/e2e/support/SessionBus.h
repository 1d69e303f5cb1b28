#pragma once

#include <memory>
#include <string>

#include "ChildProcess.h"
#include "TempDirectory.h"

namespace e2e {

// A private D-Bus session bus, as a desktop session has one; it stops with the object, and
// so must every service it activated: the running test fails otherwise.
// Hand Address() to the client as DBUS_SESSION_BUS_ADDRESS.
class SessionBus {
public:
    SessionBus();  // throws std::runtime_error when the bus does not come up
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    const std::string& Address() const { return m_address; }

private:
    std::string m_sessionId;
    TempDirectory m_directory{"varnholt-bus"};
    std::string m_address;
    std::unique_ptr<ChildProcess> m_daemon;
};

}  // namespace e2e
