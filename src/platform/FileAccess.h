#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

enum class AppendOutcome { Appended, NotOpened, WouldExceedLimit, WriteFailed };

enum class ReplaceOutcome { Replaced, NotWritten };

class FileAccess {
public:
    virtual ~FileAccess() = default;
    // Whole content of a regular file of at most maxBytes; nullopt when it is missing, not a
    // regular file, unreadable or larger.
    virtual std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) = 0;
    // Appends data with one write to a file that must already exist; never creates or truncates.
    // Nothing is written when the file would then be larger than maxBytesAfter. A short or
    // failed write is rolled back so earlier content stays intact.
    virtual AppendOutcome AppendToExistingFile(const std::string& path, const std::string& data,
                                               std::size_t maxBytesAfter) = 0;
    // The same append to a file of the user's own, created (with its missing folders, private
    // to the user) when it is not there yet.
    virtual AppendOutcome AppendCreatingFile(const std::string& path, const std::string& data,
                                             std::size_t maxBytesAfter) = 0;
    // Replaces a file of the user's own with data as a whole (its missing folders made private
    // to the user): written beside it under another name and renamed over it, so that a crash
    // of the client leaves the old content or the new, never a part. Nothing changes when it
    // fails. Not synced to the disk: a reader must take whatever a power cut leaves.
    virtual ReplaceOutcome ReplaceFile(const std::string& path, const std::string& data) = 0;
    // Whether anything at all is at the path: a file, a folder, a link (even a dangling one).
    virtual bool Exists(const std::string& path) = 0;
};

}  // namespace platform
