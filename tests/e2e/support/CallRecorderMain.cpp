// e2e-call-recorder: a stand-in for programs the client starts (the external game client,
// the default browser). It appends its argv and the descriptors it inherited as one line
// to "<its own path>.calls", writes the environment it got to "<its own path>.environ" (one
// NAME=value a line, the last call's) and exits 0. The end-to-end tests read both through
// CallLog.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "CallLog.h"

extern char** environ;

namespace {

// The descriptors open now, without the one the listing itself uses; nullopt when
// /proc cannot tell.
std::optional<std::vector<int>> OpenDescriptors() {
    DIR* directory = ::opendir("/proc/self/fd");
    if (directory == nullptr) return std::nullopt;
    const int own = ::dirfd(directory);
    std::vector<int> descriptors;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const int fd = std::stoi(name);
        if (fd != own) descriptors.push_back(fd);
    }
    ::closedir(directory);
    std::sort(descriptors.begin(), descriptors.end());
    return descriptors;
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else opens a descriptor of its own.
    const std::optional<std::vector<int>> inherited = OpenDescriptors();

    std::vector<char> self(PATH_MAX + 1, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), PATH_MAX);
    if (length <= 0) return 70;
    const std::string ownPath(self.data(), static_cast<size_t>(length));
    const std::string logFile = ownPath + ".calls";

    {
        // Before the call's line, so that a test that saw the call finds its environment.
        std::ofstream environment(ownPath + ".environ", std::ios::trunc);
        for (char** entry = environ; *entry != nullptr; ++entry) environment << *entry << '\n';
        if (!environment.flush()) return 73;
    }

    const e2e::CallLog::Record record{e2e::CallLog::Call(argv, argv + argc), inherited};
    const std::string line = e2e::CallLog::EncodeRecord(record) + "\n";

    const int fd = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return 71;
    // Several calls may race (the browser opened twice): one whole line each.
    ::flock(fd, LOCK_EX);
    size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    return written == line.size() ? 0 : 72;
}
