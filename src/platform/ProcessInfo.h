#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// What the process knows about itself.
class ProcessInfo {
public:
    virtual ~ProcessInfo() = default;
    // Absolute path of the running executable as it was at start-up, symlinks resolved; it
    // stays the same when the file is replaced or removed later. Empty when unknown.
    virtual std::string ExecutablePath() = 0;
    // A path that opens the running executable's file even if it was replaced on disk since.
    virtual std::string ExecutableImagePath() = 0;
    // The arguments after the program's own path.
    virtual std::vector<std::string> CommandLineArguments() = 0;
    // A variable of the process's environment; nullopt when it is not set.
    virtual std::optional<std::string> EnvironmentVariable(const std::string& name) = 0;
};

}  // namespace platform
