#pragma once

#include <sys/types.h>

#include <atomic>
#include <thread>
#include <vector>

namespace e2e {

// The engine's web processes under a client, sandboxed or not.
std::vector<pid_t> WebProcesses(pid_t client);

// Stops the engine's web processes under a client in bursts, as a loaded machine stalls
// them, until it goes out of scope; then lets them all go on.
class WebProcessStalls {
public:
    explicit WebProcessStalls(pid_t client);
    ~WebProcessStalls();
    WebProcessStalls(const WebProcessStalls&) = delete;
    WebProcessStalls& operator=(const WebProcessStalls&) = delete;

    // How many bursts have stopped at least one web process so far.
    int Bursts() const { return m_bursts.load(); }

private:
    void Run(const std::stop_token& stop);

    pid_t m_client;
    std::atomic<int> m_bursts{0};
    std::jthread m_thread;
};

}  // namespace e2e
