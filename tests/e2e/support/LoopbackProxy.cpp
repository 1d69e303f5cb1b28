/*
 * Starts the loopback proxy script as a child process and learns its port from the log it writes
 * into a scratch folder; Requests and WaitForRequest reread that whole log on each call, so they
 * see every request since the start, and the object owns both the process and the folder.
 */
#include "LoopbackProxy.h"

#include <algorithm>
#include <stdexcept>

#include "OutputFile.h"
#include "Waits.h"

namespace e2e {

namespace {
// Refuse shares the fallback below, which also covers any value outside the enum.
const char* ModeArgument(LoopbackProxy::Mode mode) {
    switch (mode) {
        case LoopbackProxy::Mode::RefuseBinary: return "refuse-binary";
        case LoopbackProxy::Mode::Login: return "login";
        case LoopbackProxy::Mode::Relay: return "relay";
        case LoopbackProxy::Mode::Refuse: break;
    }
    return "refuse";
}
}  // namespace

LoopbackProxy::LoopbackProxy(Mode mode) {
    ChildProcess::Options options;
    options.argv = {"python3", VARNHOLT_E2E_LOOPBACK_PROXY, ModeArgument(mode),
                    std::string(kUser) + ":" + kPassword};
    options.outputFile = m_scratch.Path() / "proxy.log";
    m_process = std::make_unique<ChildProcess>(options);
    WaitUntil(
        [&] {
            for (const std::string& line : Lines()) {
                // "listening " is ten characters, so "listening 40123" gives port 40123.
                if (line.rfind("listening ", 0) == 0) m_port = std::stoi(line.substr(10));
            }
            return m_port != 0 || !m_process->Running();
        },
        std::chrono::seconds(30));
    if (m_port == 0) throw std::runtime_error("the loopback proxy did not come up");
}

std::vector<std::string> LoopbackProxy::Lines() const { return OutputFile(m_scratch.Path() / "proxy.log").Lines(); }

std::vector<std::string> LoopbackProxy::Requests() const {
    std::vector<std::string> requests;
    for (const std::string& line : Lines()) {
        // "request " is eight characters: "request GET /x authorized=no" yields "GET /x
        // authorized=no".
        if (line.rfind("request ", 0) == 0) requests.push_back(line.substr(8));
    }
    return requests;
}

bool LoopbackProxy::WaitForRequest(const std::string& line, std::chrono::milliseconds timeout) const {
    return WaitUntil(
        [&] {
            const auto requests = Requests();
            return std::find(requests.begin(), requests.end(), line) != requests.end();
        },
        timeout);
}

}  // namespace e2e
