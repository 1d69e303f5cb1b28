#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

// A stand-in for a desktop's service that a test must never reach (its display, session bus,
// sound server, proxy): a listening socket that takes every connection, notes who made it
// (the caller's process and command line, from the socket's credentials) and hangs up. The
// caller then sees a service that went away at once.
class WatchedSocket {
public:
    // A socket file at this path.
    static std::unique_ptr<WatchedSocket> AtPath(const std::filesystem::path& path);
    // An X display's sockets at the first free number from `first` on: the file in
    // /tmp/.X11-unix and its abstract twin (which X clients try first), and the lock file
    // that keeps X servers off the number.
    static std::unique_ptr<WatchedSocket> XDisplay(int first);
    // A TCP port of 127.0.0.1 (a proxy's); the port is the system's choice.
    static std::unique_ptr<WatchedSocket> OnLoopback();

    ~WatchedSocket();
    WatchedSocket(const WatchedSocket&) = delete;
    WatchedSocket& operator=(const WatchedSocket&) = delete;

    // ":N" for a display, the port for a loopback socket, the path for a socket file.
    const std::string& Address() const { return m_address; }
    // "PID command line" of each connection so far (a TCP caller: "a connection").
    std::vector<std::string> Callers() const;

private:
    WatchedSocket(std::vector<int> listeners, std::string address, std::vector<std::filesystem::path> files);
    void Serve();

    std::vector<int> m_listeners;
    std::string m_address;
    std::vector<std::filesystem::path> m_files;  // removed at the end
    int m_stop[2] = {-1, -1};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_callers;
    std::thread m_thread;
};

}  // namespace e2e
