#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "FileAccess.h"

namespace platform {

// A file the player dropped on a page from another program, read for the page: the web
// engine hands pages no dropped file of its own.
struct DroppedFile {
    std::string path;
    std::string name;  // the last part of the path
    std::string content;
};

// What one drop hands a page at most: its bytes travel into the page's process as text.
struct DropLimits {
    std::size_t mostFiles = 100;
    std::size_t mostBytes = 64u << 20;
};

struct DroppedFilesRead {
    std::vector<DroppedFile> files;
    // What the page does not get: folders, devices, pipes, unreadable files, and whatever
    // would pass the limits.
    std::vector<std::string> leftOut;
};

// Reads the regular files among the paths, in order, within the limits; never waits on a pipe.
DroppedFilesRead ReadDroppedFiles(FileAccess& files, const std::vector<std::string>& paths,
                                  const DropLimits& limits = {});

}  // namespace platform
