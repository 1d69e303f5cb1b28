/*
 * Reads /proc through calls that report failure instead of throwing: listings and links use the
 * error_code forms of std::filesystem, and files are read with open and read on a raw descriptor
 * that a ProcessFile owns and closes. A process that is gone yields an empty list, an empty path
 * or nullopt.
 */
#include "ProcessFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace e2e {

namespace {

// The entries of a /proc folder that are numbers (process or thread ids).
std::vector<pid_t> Numbered(const std::filesystem::path& folder) {
    std::vector<pid_t> ids;
    std::error_code error;
    // The first error ends the listing, so a folder gone midway gives the ids found so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // Only all-digit names count, which leaves out entries such as self.
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
            ids.push_back(static_cast<pid_t>(std::stol(name)));
        }
    }
    return ids;
}

}  // namespace

std::vector<pid_t> ProcessFile::Processes() { return Numbered("/proc"); }

std::vector<pid_t> ProcessFile::Threads(pid_t pid) { return Numbered("/proc/" + std::to_string(pid) + "/task"); }

std::filesystem::path ProcessFile::Link(pid_t pid, const std::string& name) {
    std::error_code error;
    const auto target = std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/" + name, error);
    return error ? std::filesystem::path() : target;
}

std::optional<ProcessFile> ProcessFile::Open(pid_t pid, const std::string& name) {
    const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
    // O_CLOEXEC keeps the descriptor out of programs the harness starts while it is open.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    return ProcessFile(descriptor);
}

std::optional<std::string> ProcessFile::Read(pid_t pid, const std::string& name) {
    std::optional<ProcessFile> file = Open(pid, name);
    if (!file) return std::nullopt;
    return file->ReadAll();
}

ProcessFile::~ProcessFile() {
    if (m_descriptor >= 0) ::close(m_descriptor);
}

// The moved-from object keeps -1, so its destructor closes nothing.
ProcessFile::ProcessFile(ProcessFile&& other) noexcept : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

ProcessFile& ProcessFile::operator=(ProcessFile&& other) noexcept {
    if (this != &other) {
        if (m_descriptor >= 0) ::close(m_descriptor);
        m_descriptor = std::exchange(other.m_descriptor, -1);
    }
    return *this;
}

std::optional<std::string> ProcessFile::ReadAll() {
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(m_descriptor, buffer, sizeof buffer);
        // A read interrupted by a signal is retried; any other failure drops the text read so far.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return text;
        text.append(buffer, static_cast<size_t>(n));
    }
}

}  // namespace e2e
