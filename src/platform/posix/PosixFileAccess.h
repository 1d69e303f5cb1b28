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
    bool Exists(const std::string& path) override;

private:
    static AppendOutcome AppendTo(int fd, const std::string& data, std::size_t maxBytesAfter);
};

}  // namespace platform::posix
