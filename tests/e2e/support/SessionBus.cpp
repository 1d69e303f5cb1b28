#include "SessionBus.h"

#include <stdexcept>

#include "SessionProcesses.h"
#include "Waits.h"

namespace e2e {

SessionBus::SessionBus() : m_sessionId(NewSessionId("bus")) {
    const std::filesystem::path socket = m_directory.Path() / "bus";
    m_address = "unix:path=" + socket.string();
    ChildProcess::Options options;
    options.argv = {"dbus-daemon", "--session", "--nofork", "--nopidfile", "--address=" + m_address};
    // Services it activates inherit the mark from the daemon, nothing of a desktop (the
    // options' environment is IsolatedEnvironment()), and a home of the bus's own:
    // the accessibility bus puts its socket there, never in the developer's home, where
    // the buses of tests running side by side would meet.
    options.environment.Set(kSessionVariable, m_sessionId)
        .Set("HOME", m_directory.MakeDirectory("home").string())
        .Set("XDG_RUNTIME_DIR", m_directory.MakeDirectory("runtime").string());
    options.outputFile = m_directory.Path() / "dbus-daemon.log";
    m_daemon = std::make_unique<ChildProcess>(options);
    if (!WaitUntil([&] { return std::filesystem::exists(socket) || !m_daemon->Running(); }, std::chrono::seconds(30)) ||
        !std::filesystem::exists(socket)) {
        throw std::runtime_error("the session bus did not come up; see " + options.outputFile.string());
    }
}

SessionBus::~SessionBus() {
    m_daemon.reset();
    ExpectNoLeftoverProcesses(m_sessionId, "the session bus " + m_address);
}

}  // namespace e2e
