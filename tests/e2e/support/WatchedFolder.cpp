/*
 * Records every touch of a folder tree through inotify and makes the records readable from another
 * thread. The constructor watches the root and each real subfolder found at that moment, keeping
 * each watch descriptor's folder, and then starts Read on its own thread. That thread waits on the
 * inotify descriptor and on a stop pipe, turns each event into a "path: what" line under the
 * mutex, and ends once the pipe's write end is closed by the destructor. Touches() copies the
 * lines under the same mutex.
 */
#include "WatchedFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace e2e {

namespace {

// Every kind of use the watch reports; IN_ONLYDIR is added per watch.
constexpr uint32_t kTouches = IN_OPEN | IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_DELETE_SELF;

// Names every bit set, in this order; IN_OPEN | IN_MODIFY gives "opened, written", and IN_DELETE
// and IN_DELETE_SELF both read "removed".
std::string Describe(uint32_t mask) {
    std::string text;
    for (const auto& [bit, name] : {std::pair{IN_OPEN, "opened"}, {IN_ACCESS, "read"}, {IN_MODIFY, "written"},
                                    {IN_ATTRIB, "attributes changed"}, {IN_CREATE, "created"}, {IN_DELETE, "removed"},
                                    {IN_MOVED_FROM, "moved away"}, {IN_MOVED_TO, "moved in"},
                                    {IN_DELETE_SELF, "removed"}}) {
        if ((mask & bit) != 0) text += (text.empty() ? "" : ", ") + std::string(name);
    }
    return text;
}

}  // namespace

WatchedFolder::WatchedFolder(std::filesystem::path root) : m_root(std::move(root)) {
    // Non-blocking, so the drain loop in Read ends with a failed read once no events are queued,
    // instead of hanging.
    m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_inotify < 0) throw std::runtime_error(std::string("inotify_init1: ") + std::strerror(errno));
    // Closing this pipe's write end makes its read end readable, which wakes Read's poll.
    if (::pipe2(m_stop, O_CLOEXEC) != 0) {
        ::close(m_inotify);
        throw std::runtime_error("pipe2 failed");
    }
    std::vector<std::filesystem::path> folders = {m_root};
    // Only folders that exist now; a symlinked folder is skipped, so nothing outside the tree is
    // watched through it.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_root)) {
        if (entry.is_directory() && !entry.is_symlink()) folders.push_back(entry.path());
    }
    for (const auto& folder : folders) {
        const int watch = ::inotify_add_watch(m_inotify, folder.c_str(), kTouches | IN_ONLYDIR);
        if (watch < 0) throw std::runtime_error("cannot watch " + folder.string() + ": " + std::strerror(errno));
        // Lets Read turn an event's watch descriptor back into its folder.
        m_folders[watch] = folder;
    }
    m_thread = std::thread([this] { Read(); });
}

// The write end is closed first and the thread joined before the other descriptors are closed, so
// the thread never polls a closed descriptor.
WatchedFolder::~WatchedFolder() {
    ::close(m_stop[1]);
    m_thread.join();
    ::close(m_stop[0]);
    ::close(m_inotify);
}

std::vector<std::string> WatchedFolder::Touches() const {
    const std::lock_guard lock(m_mutex);
    return m_touches;
}

void WatchedFolder::Read() {
    pollfd waits[2] = {{m_inotify, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    // Aligned so the records can be read in place as inotify_event.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        // An error other than an interrupted call ends the watch for good.
        if (::poll(waits, 2, -1) < 0 && errno != EINTR) return;
        // Whatever arrived before the stop still counts.
        for (;;) {
            const ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
            // Zero or a failure, which includes "nothing queued" on this non-blocking descriptor,
            // ends the drain.
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // Each record is its header plus len bytes of name, padding included, so this
                // steps to the next record.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if ((event->mask & kTouches) == 0) continue;  // IN_IGNORED and the like
                const auto folder = m_folders.find(event->wd);
                // An unknown descriptor falls back to the root, so the event is still reported.
                std::filesystem::path path = folder != m_folders.end() ? folder->second : m_root;
                // Events on a watched folder itself carry no name; those inside it name the entry.
                if (event->len > 0) path /= event->name;
                const std::lock_guard lock(m_mutex);
                m_touches.push_back(path.string() + ": " + Describe(event->mask));
            }
        }
        // Stops only after the queue has been drained, so events that came in before the stop are
        // kept.
        if (waits[1].revents != 0) return;
    }
}

}  // namespace e2e
