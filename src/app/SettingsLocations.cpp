/*
 * Builds the settings files' paths from the environment. The system config directories come first,
 * least important first, then the file beside the executable, the player's config file and finally
 * the player's state file, so the more personal layers override. A base directory that is relative
 * or that cannot be found drops its layer. The same search also fills the paths the client writes
 * to: besideExecutable, stateFile and pageZoomFile.
 */
#include "SettingsLocations.h"

#include <optional>

#include "../platform/Platform.h"
#include "AppSettings.h"

namespace {

constexpr const char* kStateFileName = "state.ini";
constexpr const char* kPageZoomFileName = "page-zoom.ini";
constexpr const char* kFolder = "/varnholt/";

std::optional<std::string> Variable(const char* name) {
    return platform::Current().Process().EnvironmentVariable(name);
}

// A base directory from its variable, or from $HOME when the variable is unset or empty.
// Relative paths are invalid and ignored, as the base directory rules say.
std::string BaseDirectory(const char* variable, const char* underHome) {
    // A variable that is set but relative gives no directory, and HOME is not tried:
    // XDG_CONFIG_HOME=config means no player layer even with HOME set.
    const std::optional<std::string> value = Variable(variable);
    if (value && !value->empty()) {
        return value->front() == '/' ? *value : std::string();
    }
    const std::optional<std::string> home = Variable("HOME");
    // HOME=/home/p gives "/home/p/.config" for the config base.
    return home && !home->empty() && home->front() == '/' ? *home + underHome : std::string();
}

// $XDG_CONFIG_DIRS, most important first.
std::vector<std::string> SystemConfigDirectories() {
    // Unset and empty are treated alike: "/etc/xdg".
    std::string list = Variable("XDG_CONFIG_DIRS").value_or("");
    if (list.empty()) {
        list = "/etc/xdg";
    }
    std::vector<std::string> directories;
    std::size_t start = 0;
    // "/a::b:/c" (size 8) yields "/a", then "", "b" and "/c"; the empty and relative entries are
    // dropped, and start reaches 9 > 8 to stop.
    while (start <= list.size()) {
        const std::size_t colon = std::min(list.find(':', start), list.size());
        const std::string entry = list.substr(start, colon - start);
        if (!entry.empty() && entry.front() == '/') {
            directories.push_back(entry);
        }
        start = colon + 1;
    }
    return directories;
}

}  // namespace

SettingsLocations SettingsLocations::Find(const std::string& moduleDirectory) {
    SettingsLocations locations;
    const std::vector<std::string> system = SystemConfigDirectories();
    // Walked backwards so the most important directory is read last among them: for "/a:/c" the
    // file under /c comes before the one under /a.
    for (auto directory = system.rbegin(); directory != system.rend(); ++directory) {
        locations.layers.push_back(*directory + kFolder + AppSettings::kSettingsFileName);
    }
    if (!moduleDirectory.empty()) {
        // Placed after the system layers and before the player's config file.
        locations.besideExecutable = moduleDirectory + "/" + AppSettings::kSettingsFileName;
        locations.layers.push_back(locations.besideExecutable);
    }
    if (const std::string config = BaseDirectory("XDG_CONFIG_HOME", "/.config"); !config.empty()) {
        locations.layers.push_back(config + kFolder + AppSettings::kSettingsFileName);
    }
    if (const std::string state = BaseDirectory("XDG_STATE_HOME", "/.local/state"); !state.empty()) {
        // The state file is also the last layer, so records appended to it win over every other
        // file.
        locations.stateFile = state + kFolder + kStateFileName;
        locations.pageZoomFile = state + kFolder + kPageZoomFileName;
        locations.layers.push_back(locations.stateFile);
    }
    return locations;
}
