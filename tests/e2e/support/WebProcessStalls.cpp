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
    // These sleeps wait for no result: time is what this class makes. A stall is a stretch of
    // time with the page stopped, long enough for keys and clicks to queue up behind it.
    constexpr auto kStopped = 500ms;
    // Then a stretch with it running, short enough that a test's input mostly meets a stall.
    constexpr auto kRunning = 100ms;
    while (!stop.stop_requested()) {
        const auto stopped = WebProcesses(m_client);
        for (const pid_t pid : stopped) ::kill(pid, SIGSTOP);
        if (!stopped.empty()) ++m_bursts;
        std::this_thread::sleep_for(kStopped);  // time is the condition: the stall's length
        for (const pid_t pid : stopped) ::kill(pid, SIGCONT);
        std::this_thread::sleep_for(kRunning);  // time is the condition: the pause between stalls
    }
}

}  // namespace e2e
