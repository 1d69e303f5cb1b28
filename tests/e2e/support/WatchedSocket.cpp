#include "WatchedSocket.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>

#include "ChildProcess.h"

namespace e2e {

namespace {

// A listening Unix socket at the path, or at the abstract name when `abstract`; -1 when the
// address is taken.
int ListenUnix(const std::string& name, bool abstract) {
    // Zeroed, so for an abstract name the leading byte of sun_path is already the NUL that marks
    // it abstract.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t offset = abstract ? 1 : 0;
    // Leaves one byte for the path's terminating NUL, or for the abstract name's leading one.
    if (name.size() + offset >= sizeof(address.sun_path)) throw std::runtime_error("socket path too long: " + name);
    std::memcpy(address.sun_path + offset, name.data(), name.size());
    // An abstract name is measured exactly, a path with its terminating NUL; for the 18-character
    // "/tmp/.X11-unix/X90", that is the header plus 19 bytes either way.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + name.size() + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    // A bound path or a name in use makes bind fail, which is reported as -1 instead of thrown.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The pid followed by the caller's command line.
std::string Describe(pid_t pid) {
    std::string text = std::to_string(pid);
    for (const std::string& argument : ProcessArguments(pid)) text += " " + argument;
    return text;
}

}  // namespace

// The socket file is removed again by the destructor.
std::unique_ptr<WatchedSocket> WatchedSocket::AtPath(const std::filesystem::path& path) {
    const int fd = ListenUnix(path.string(), false);
    if (fd < 0) throw std::runtime_error("cannot listen at " + path.string() + ": " + std::strerror(errno));
    return std::unique_ptr<WatchedSocket>(new WatchedSocket({fd}, path.string(), {path}));
}

std::unique_ptr<WatchedSocket> WatchedSocket::XDisplay(int first) {
    const std::filesystem::path sockets = "/tmp/.X11-unix";
    std::error_code ignored;
    // When this call creates the folder, it gets the sticky, world-writable mode of the X socket
    // folder.
    if (std::filesystem::create_directories(sockets, ignored)) ::chmod(sockets.c_str(), 01777);
    // Tries 100 numbers, 90 to 189 for a first of 90.
    for (int number = first; number < first + 100; ++number) {
        const std::filesystem::path lock = "/tmp/.X" + std::to_string(number) + "-lock";
        const std::filesystem::path file = sockets / ("X" + std::to_string(number));
        // A number whose socket file exists is taken.
        if (std::filesystem::exists(file, ignored)) continue;
        // The X servers' own lock: a live process's id keeps them off the number.
        const int lockFd = ::open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (lockFd < 0) continue;
        const std::string pid = std::to_string(::getpid());
        // The pid right-aligned in ten characters with a newline, as X servers write it; pid 4711
        // gives six spaces, then "4711\n".
        const std::string text = std::string(10 - std::min<size_t>(10, pid.size()), ' ') + pid + "\n";
        const bool written = ::write(lockFd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(lockFd);
        // The abstract name and the file carry the same path, so a client is caught whichever of
        // the two it tries; the named socket is opened only once the abstract one is held.
        const int abstract = written ? ListenUnix(file.string(), true) : -1;
        const int named = abstract >= 0 ? ListenUnix(file.string(), false) : -1;
        if (named >= 0) {
            return std::unique_ptr<WatchedSocket>(
                new WatchedSocket({abstract, named}, ":" + std::to_string(number), {file, lock}));
        }
        // On any failure, this number's partial claim is undone before the next number is tried.
        if (abstract >= 0) ::close(abstract);
        std::filesystem::remove(lock, ignored);
    }
    // Every number in the range was taken.
    throw std::runtime_error("no free X display number from " + std::to_string(first));
}

// The zeroed port lets the kernel pick a free one, which getsockname reads back.
std::unique_ptr<WatchedSocket> WatchedSocket::OnLoopback() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) != 0 || ::listen(fd, 16) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error(std::string("cannot listen on loopback: ") + std::strerror(errno));
    }
    // The address is only the port, as decimal text, and there are no files to remove.
    return std::unique_ptr<WatchedSocket>(new WatchedSocket({fd}, std::to_string(ntohs(address.sin_port)), {}));
}

// Takes ownership of the listeners and closes them itself when it cannot start.
WatchedSocket::WatchedSocket(std::vector<int> listeners, std::string address, std::vector<std::filesystem::path> files)
    : m_listeners(std::move(listeners)), m_address(std::move(address)), m_files(std::move(files)) {
    if (::pipe2(m_stop, O_CLOEXEC) != 0) {
        for (const int fd : m_listeners) ::close(fd);
        throw std::runtime_error("pipe2 failed");
    }
    m_thread = std::thread([this] { Serve(); });
}

// Write end, then join, then the other descriptors, so the thread never polls a closed one.
WatchedSocket::~WatchedSocket() {
    ::close(m_stop[1]);  // wakes the thread up
    m_thread.join();
    ::close(m_stop[0]);
    for (const int fd : m_listeners) ::close(fd);
    std::error_code ignored;
    // Removes the socket files and any lock; a file already gone is ignored.
    for (const auto& file : m_files) std::filesystem::remove(file, ignored);
}

std::vector<std::string> WatchedSocket::Callers() const {
    const std::lock_guard lock(m_mutex);
    return m_callers;
}

void WatchedSocket::Serve() {
    std::vector<pollfd> waits;
    for (const int fd : m_listeners) waits.push_back({fd, POLLIN, 0});
    waits.push_back({m_stop[0], POLLIN, 0});
    for (;;) {
        // An interrupted poll is retried; any other error ends the serving.
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        // The stop is checked first, so connections still pending at shutdown are not accepted.
        if (waits.back().revents != 0) return;
        for (size_t i = 0; i + 1 < waits.size(); ++i) {
            if (waits[i].revents == 0) continue;
            // One connection per ready listener per wakeup; any others still queued make the next
            // poll return at once.
            const int caller = ::accept4(waits[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (caller < 0) continue;
            ucred credentials{};
            socklen_t length = sizeof(credentials);
            // SO_PEERCRED gives the connecting process's pid; without a pid the caller is noted
            // only as "a connection".
            const bool known = ::getsockopt(caller, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
                               credentials.pid > 0;
            // Who it was, read while the caller still waits for an answer.
            std::string who = known ? Describe(credentials.pid) : std::string("a connection");
            ::close(caller);
            const std::lock_guard lock(m_mutex);
            // Outside the lock while the caller is described and closed, so Callers() is held up
            // only by this push.
            m_callers.push_back(std::move(who));
        }
    }
}

}  // namespace e2e
