#pragma once

#include <string>

namespace platform {

enum class LogLevel { Debug, Warning };

// The client's log for a supporter: debug lines show with --verbose only, warnings always.
class Log {
public:
    virtual ~Log() = default;
    virtual void Write(LogLevel level, const std::string& message) = 0;
};

}  // namespace platform
