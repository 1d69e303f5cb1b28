#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "../../../WebView.h"

namespace platform::gtk {

// Where the player's downloads go: the desktop's folder for them (XDG_DOWNLOAD_DIR), else the
// home folder's Downloads, each made private when missing. One that cannot take files (a file
// in its place, no permission) is passed over, and said why; never the home folder itself,
// where the engine would put a file nobody asked for.
struct DownloadFolder {
    std::string path;                              // empty when no folder can take files
    std::optional<UnusableFolder> unusable;        // the desktop's folder, when passed over
    std::size_t longestName = 255;                 // bytes of a file name the folder takes

    static DownloadFolder Find();
};

}  // namespace platform::gtk
