#include "PosixProcessInfo.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform::posix {

namespace {

constexpr const char* kRunningImage = "/proc/self/exe";

// The running executable's absolute path. A process started from a file that is already
// gone (a restart through the running image after an update removed the file) still
// belongs to the folder it was installed in: the kernel names that path with a marker.
std::string ResolveExecutablePath() {
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(kRunningImage, nullptr), &std::free);
    if (resolved) {
        return resolved.get();
    }
    char link[PATH_MAX];
    const ssize_t length = ::readlink(kRunningImage, link, sizeof link);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link || link[0] != '/') {
        return {};
    }
    std::string_view path(link, static_cast<std::size_t>(length));
    constexpr std::string_view kDeletedMarker = " (deleted)";
    if (path.ends_with(kDeletedMarker)) {
        path.remove_suffix(kDeletedMarker.size());
    }
    return std::string(path);
}

}  // namespace

PosixProcessInfo::PosixProcessInfo(int argc, char** argv) : m_executablePath(ResolveExecutablePath()) {
    for (int i = 1; i < argc; ++i) {
        m_arguments.emplace_back(argv[i]);
    }
}

std::string PosixProcessInfo::ExecutablePath() { return m_executablePath; }

std::string PosixProcessInfo::ExecutableImagePath() { return kRunningImage; }

std::vector<std::string> PosixProcessInfo::CommandLineArguments() { return m_arguments; }

}  // namespace platform::posix
