#pragma once

#include "../ProcessInfo.h"

namespace platform::posix {

class PosixProcessInfo final : public ProcessInfo {
public:
    // Resolves the executable's path here, at start-up: an update may replace or remove the
    // file while the process runs, and the path must stay what it was.
    PosixProcessInfo(int argc, char** argv);
    std::string ExecutablePath() override;
    std::string ExecutableImagePath() override;
    std::vector<std::string> CommandLineArguments() override;

private:
    std::string m_executablePath;
    std::vector<std::string> m_arguments;
};

}  // namespace platform::posix
