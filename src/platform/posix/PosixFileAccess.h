#pragma once

#include "../FileAccess.h"

namespace platform::posix {

class PosixFileAccess final : public FileAccess {
public:
    std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes) override;
    AppendOutcome AppendToExistingFile(const std::string& path, const std::string& data,
                                       std::size_t maxBytesAfter) override;
    AppendOutcome AppendCreatingFile(const std::string& path, const std::string& data,
                                     std::size_t maxBytesAfter) override;
    ReplaceOutcome ReplaceFile(const std::string& path, const std::string& data) override;
    bool Exists(const std::string& path) override;

private:
    static AppendOutcome AppendTo(int fd, const std::string& data, std::size_t maxBytesAfter);
    // Makes the folders on the way to the path, private to the user; false when one cannot be.
    static bool MakeFolders(const std::string& path);
};

}  // namespace platform::posix
