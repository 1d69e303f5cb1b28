#pragma once

#include <string_view>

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
    std::optional<std::string> EnvironmentVariable(const std::string& name) override;

    // The path the kernel links the running image to. A process started from a file already
    // removed (a restart through the running image after an uninstall or a failed update)
    // still belongs to the folder it was installed in: the kernel marks such a path, and the
    // mark is not part of it. Empty when the link is no absolute path.
    static std::string PathFromImageLink(std::string_view link);

private:
    std::string m_executablePath;
    std::vector<std::string> m_arguments;
};

}  // namespace platform::posix
