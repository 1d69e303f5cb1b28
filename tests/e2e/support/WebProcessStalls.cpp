#include "WebProcessStalls.h"

#include <signal.h>

#include <chrono>

#include "ChildProcess.h"

namespace e2e {

std::vector<pid_t> WebProcesses(pid_t client) {
    std::vector<pid_t> found;
    for (const auto& process : Descendants(client)) {
        if (process.name.rfind("WebKitWebProces", 0) == 0) found.push_back(process.pid);
    }
    return found;
}

WebProcessStalls::WebProcessStalls(pid_t client)
    : m_client(client), m_thread([this](const std::stop_token& stop) { Run(stop); }) {}

WebProcessStalls::~WebProcessStalls() {
    m_thread.request_stop();
    m_thread.join();
}

void WebProcessStalls::Run(const std::stop_token& stop) {
    using namespace std::chrono_literals;
    // The pace is the stall itself, not a wait: half a second stopped, a tenth going.
    while (!stop.stop_requested()) {
        const auto stopped = WebProcesses(m_client);
        for (const pid_t pid : stopped) ::kill(pid, SIGSTOP);
        if (!stopped.empty()) ++m_bursts;
        std::this_thread::sleep_for(500ms);
        for (const pid_t pid : stopped) ::kill(pid, SIGCONT);
        std::this_thread::sleep_for(100ms);
    }
}

}  // namespace e2e
