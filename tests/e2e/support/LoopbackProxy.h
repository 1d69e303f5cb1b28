#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDirectory.h"

namespace e2e {

// A player's web proxy on 127.0.0.1 (support/loopback_proxy.py): one that refuses every
// request, one that asks for a login first and then forwards to loopback servers, or one
// that relays plain requests' answers as they come.
class LoopbackProxy {
public:
    enum class Mode {
        Refuse,        // 502 to tunnels and requests, with no body
        RefuseBinary,  // 502 with a body no browser shows
        Login,         // 407 until the request carries kUser:kPassword
        Relay,         // plain requests forwarded, their answers relayed byte for byte
    };
    static constexpr const char* kUser = "player";
    static constexpr const char* kPassword = "secret";

    explicit LoopbackProxy(Mode mode);  // throws std::runtime_error when it does not come up

    int Port() const { return m_port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    // "METHOD TARGET authorized=yes|no", one a request, oldest first.
    std::vector<std::string> Requests() const;
    bool WaitForRequest(const std::string& line, std::chrono::milliseconds timeout) const;

private:
    std::vector<std::string> Lines() const;

    TempDirectory m_scratch{"varnholt-proxy"};
    std::unique_ptr<ChildProcess> m_process;
    int m_port = 0;
};

}  // namespace e2e
