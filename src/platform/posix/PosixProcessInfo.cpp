/*
 * Resolves the running executable's path once, in the constructor, and hands out copies of it
 * afterwards. realpath on the kernel's image link is tried first; if that fails, the raw link text
 * is read and cleaned by PathFromImageLink. The command-line arguments are copied at construction
 * without argv[0]. Environment variables are looked up through getenv on every call, so they
 * reflect the environment at the time of the call.
 */
#include "PosixProcessInfo.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform::posix {

namespace {

constexpr const char* kRunningImage = "/proc/self/exe";

// The running executable's absolute path; see PathFromImageLink for a file already gone.
std::string ResolveExecutablePath() {
    // realpath with a null buffer allocates the result, and unique_ptr hands it to free. It fails
    // when the link's target cannot be resolved, such as a removed file; the raw link text is the
    // fallback then.
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(kRunningImage, nullptr), &std::free);
    if (resolved) {
        return resolved.get();
    }
    char link[PATH_MAX];
    const ssize_t length = ::readlink(kRunningImage, link, sizeof link);
    // readlink writes no terminating NUL. A result that fills the whole buffer may have been cut
    // short, so it is rejected rather than used.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof link) {
        return {};
    }
    return PosixProcessInfo::PathFromImageLink(std::string_view(link, static_cast<std::size_t>(length)));
}

}  // namespace

std::string PosixProcessInfo::PathFromImageLink(std::string_view link) {
    if (!link.starts_with('/')) {
        return {};
    }
    constexpr std::string_view kDeletedMarker = " (deleted)";
    // For example, "/opt/game/client (deleted)" becomes "/opt/game/client". A link without the
    // marker is returned unchanged.
    if (link.ends_with(kDeletedMarker)) {
        link.remove_suffix(kDeletedMarker.size());
    }
    return std::string(link);
}

PosixProcessInfo::PosixProcessInfo(int argc, char** argv) : m_executablePath(ResolveExecutablePath()) {
    // Index 0 is the program name and is left out, so the list holds only the real arguments.
    for (int i = 1; i < argc; ++i) {
        m_arguments.emplace_back(argv[i]);
    }
}

std::string PosixProcessInfo::ExecutablePath() { return m_executablePath; }

std::string PosixProcessInfo::ExecutableImagePath() { return kRunningImage; }

std::vector<std::string> PosixProcessInfo::CommandLineArguments() { return m_arguments; }

std::optional<std::string> PosixProcessInfo::EnvironmentVariable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
}

}  // namespace platform::posix
