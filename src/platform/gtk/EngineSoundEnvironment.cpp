#include "EngineSoundEnvironment.h"

#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "../gstreamer/GameStreamRoleName.h"
#include "../posix/EngineOnlyEnvironment.h"
#include "varnholt_app_id.h"

namespace platform::gtk {

namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The plugin's folder for the executable at this path: its prefix's library folder.
std::string PluginFolder(const std::string& executablePath) {
    return (std::filesystem::path(executablePath).parent_path().parent_path() / VARNHOLT_SOUND_PLUGIN_DIR).string();
}

// The player's plugins stay found, after the client's.
std::string PluginPathWith(const std::string& folder, const std::string& players) {
    return players.empty() ? folder : folder + G_SEARCHPATH_SEPARATOR_S + players;
}

// The player's tracers keep running, the client's after them.
std::string TracersWith(const std::string& players) {
    return players.empty() ? gstreamer::kGameStreamRoleTracer : players + ";" + gstreamer::kGameStreamRoleTracer;
}

}  // namespace

void EngineSoundEnvironment::Prepare(const std::string& executablePath) {
    // The stream takes the client's icon from its sound server's client, unless the player
    // named another.
    if (std::getenv("PULSE_PROP_application.icon_name") == nullptr) {
        posix::EngineOnlyEnvironment::Set("PULSE_PROP_application.icon_name", VARNHOLT_APP_ID);
    }
    // The role is the stream's own, which the engine sets on its sound sink: only a plugin
    // in the web process changes it.
    const std::string folder = PluginFolder(executablePath);
    const std::string plugin = (std::filesystem::path(folder) / gstreamer::kGameStreamRolePlugin).string();
    if (::access(plugin.c_str(), R_OK) != 0) {
        g_log_structured("varnholt", G_LOG_LEVEL_WARNING, "MESSAGE",
                         "no sound plugin at %s: the game's sound plays in the web engine's roles, not a game's",
                         plugin.c_str());
        return;
    }
    // GStreamer reads the versioned variable instead of the plain one where it is set.
    const char* pluginPath = std::getenv("GST_PLUGIN_PATH_1_0") != nullptr ? "GST_PLUGIN_PATH_1_0" : "GST_PLUGIN_PATH";
    posix::EngineOnlyEnvironment::Set(pluginPath, PluginPathWith(folder, Variable(pluginPath)));
    posix::EngineOnlyEnvironment::Set("GST_TRACERS", TracersWith(Variable("GST_TRACERS")));
}

}  // namespace platform::gtk
