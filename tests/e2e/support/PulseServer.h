#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDirectory.h"

namespace e2e {

class DisplaySession;

// A sound server of the test's own (PulseAudio, one null sink, nothing audible) on a socket in
// a folder of its own: the client plays into it when its environment names the server
// (Environment()), and the test reads what each stream says of itself. It reaches no bus and no
// display, and it ends with the object; were the object to leak it, it would exit once idle.
class PulseServer {
public:
    using Properties = std::map<std::string, std::string>;

    // Throws std::runtime_error when the server does not answer within a minute.
    explicit PulseServer(const DisplaySession& display);
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // What a program playing into this server needs: its address, no other server tried.
    const std::string& Address() const { return m_address; }
    // The properties of each stream playing now, by the server's number for it (a stream
    // that ends and one that starts never share one).
    std::map<int, Properties> Streams() const;
    std::string Log() const;

private:
    Environment ToolEnvironment() const;

    const DisplaySession& m_display;
    TempDirectory m_directory{"varnholt-pulse"};
    std::string m_address;
    std::unique_ptr<ChildProcess> m_process;
};

}  // namespace e2e
