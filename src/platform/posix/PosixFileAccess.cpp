#include "PosixFileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform::posix {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }

private:
    int m_fd;
};

}  // namespace

std::optional<std::string> PosixFileAccess::ReadRegularFile(const std::string& path, std::size_t maxBytes) {
    // O_NONBLOCK keeps a FIFO planted under the name from hanging the start.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.IsValid()) {
        return std::nullopt;
    }
    struct stat info {};
    // Permission bits are honoured even for root: a file nobody may read is not read.
    if (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0444) == 0 ||
        static_cast<std::size_t>(info.st_size) > maxBytes) {
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.Get(), buffer, sizeof buffer);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        content.append(buffer, static_cast<std::size_t>(got));
        if (content.size() > maxBytes) {
            return std::nullopt;
        }
    }
    return content;
}

AppendOutcome PosixFileAccess::AppendToExistingFile(const std::string& path, const std::string& data,
                                                    std::size_t maxBytesAfter) {
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    return AppendTo(fd.Get(), data, maxBytesAfter);
}

bool PosixFileAccess::MakeFolders(const std::string& path) {
    // Missing folders on the way are made private to the user, as state folders are.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

AppendOutcome PosixFileAccess::AppendCreatingFile(const std::string& path, const std::string& data,
                                                  std::size_t maxBytesAfter) {
    if (!MakeFolders(path)) {
        return AppendOutcome::NotOpened;
    }
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600));
    return AppendTo(fd.Get(), data, maxBytesAfter);
}

AppendOutcome PosixFileAccess::AppendTo(int fd, const std::string& data, std::size_t maxBytesAfter) {
    if (fd < 0) {
        return AppendOutcome::NotOpened;
    }
    struct stat info {};
    // A file made read-only stays untouched, even when root could write it.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0) {
        return AppendOutcome::NotOpened;
    }
    const off_t sizeBefore = info.st_size;
    const auto bytesBefore = static_cast<std::size_t>(sizeBefore);
    if (bytesBefore > maxBytesAfter || data.size() > maxBytesAfter - bytesBefore) {
        return AppendOutcome::WouldExceedLimit;
    }
    ssize_t written = -1;
    do {
        written = ::write(fd, data.data(), data.size());
    } while (written < 0 && errno == EINTR);
    if (written != static_cast<ssize_t>(data.size())) {
        // A torn record would corrupt the next reader's view; take it back.
        if (written > 0) {
            (void)::ftruncate(fd, sizeBefore);
        }
        return AppendOutcome::WriteFailed;
    }
    return AppendOutcome::Appended;
}

ReplaceOutcome PosixFileAccess::ReplaceFile(const std::string& path, const std::string& data) {
    if (!MakeFolders(path)) {
        return ReplaceOutcome::NotWritten;
    }
    std::string temporary = path + ".XXXXXX";
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (!fd.IsValid()) {
        return ReplaceOutcome::NotWritten;
    }
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t written = ::write(fd.Get(), data.data() + done, data.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        done += static_cast<std::size_t>(written);
    }
    // Whole before the name moves: a crash finds the new file or the old one, never a part.
    // No fsync: it held the interface thread some 13 ms a write on a busy disk, against 3 to 5
    // ms without (ext4 already writes a file renamed over another before the rename).
    if (done != data.size() || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return ReplaceOutcome::NotWritten;
    }
    return ReplaceOutcome::Replaced;
}

bool PosixFileAccess::Exists(const std::string& path) {
    struct stat info {};
    // lstat: a dangling link still takes the name.
    return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

}  // namespace platform::posix
