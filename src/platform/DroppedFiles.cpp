#include "DroppedFiles.h"

namespace platform {

DroppedFilesRead ReadDroppedFiles(FileAccess& files, const std::vector<std::string>& paths, const DropLimits& limits) {
    DroppedFilesRead read;
    std::size_t bytes = 0;
    for (const std::string& path : paths) {
        const std::size_t slash = path.find_last_of('/');
        const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
        std::optional<std::string> content;
        if (read.files.size() < limits.mostFiles && !name.empty()) {
            content = files.ReadRegularFile(path, limits.mostBytes - bytes);
        }
        if (!content) {
            read.leftOut.push_back(path);
            continue;
        }
        bytes += content->size();
        read.files.push_back({path, name, std::move(*content)});
    }
    return read;
}

}  // namespace platform
