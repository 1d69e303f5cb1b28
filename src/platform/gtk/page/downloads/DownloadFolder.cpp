/*
 * Picks the folder downloads go into: the desktop's download folder when it differs from the home
 * folder's Downloads and can take files, else the home folder's Downloads. Each candidate is made
 * when missing and checked for write and search access. The first one passed over is kept with the
 * system's reason, and the chosen folder's longest file name is read from its file system.
 */
#include "DownloadFolder.h"

#include <glib/gstdio.h>
#include <unistd.h>

#include <cerrno>

#include "../../../Platform.h"
#include "../../../glib/GObjectPtr.h"

namespace platform::gtk {

namespace {

// Why the folder cannot take files, in the system's words; nothing when it can. A missing
// folder is made, for the player only.
std::optional<std::string> WhyUnusable(const std::string& folder) {
    // Both calls set errno on failure, which gives the message; write and search access together
    // let files be made and found in it.
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0 || g_access(folder.c_str(), W_OK | X_OK) != 0) {
        return std::string(g_strerror(errno));
    }
    return std::nullopt;
}

std::size_t LongestNameIn(const std::string& folder) {
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf gives -1 when it has no limit or fails; the struct's 255 stands then.
    return longest > 0 ? static_cast<std::size_t>(longest) : DownloadFolder{}.longestName;
}

}  // namespace

DownloadFolder DownloadFolder::Find() {
    const gchar* configured = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    const GCharPtr homeDownloads(g_build_filename(g_get_home_dir(), "Downloads", nullptr));
    DownloadFolder found;
    // A desktop folder that is the home folder's Downloads is checked only once, below.
    if (configured != nullptr && *configured != '\0' && g_strcmp0(configured, homeDownloads.get()) != 0) {
        const auto why = WhyUnusable(configured);
        if (!why) {
            found.path = configured;
            found.longestName = LongestNameIn(found.path);
            return found;
        }
        found.unusable = UnusableFolder{configured, *why};
    }
    if (const auto why = WhyUnusable(homeDownloads.get())) {
        if (!found.unusable) {
            found.unusable = UnusableFolder{homeDownloads.get(), *why};
        } else {
            // Only the first folder passed over is kept in unusable; the second reason goes to the
            // log, and path stays empty.
            Current().Logger().Write(LogLevel::Warning, std::string("the home folder's Downloads cannot take files either: ") + *why);
        }
        return found;
    }
    found.path = homeDownloads.get();
    found.longestName = LongestNameIn(found.path);
    return found;
}

}  // namespace platform::gtk
