#include "EngineSoundEnvironment.h"

#include <glib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "../../../web-process-plugin/GameStreamRoleName.h"
#include "../../posix/EngineOnlyEnvironment.h"
#include "../../posix/ExecutionRoom.h"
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

void Warn(const std::string& message) { g_log_structured("varnholt", G_LOG_LEVEL_WARNING, "MESSAGE", "%s", message.c_str()); }

// Sets the variables for the engine's processes, all or none: where they would leave no room
// for the processes to start, the player's values stay as they were.
bool SetWithinRoom(const std::vector<posix::ExecutionRoom::Change>& changes) {
    if (!posix::ExecutionRoom::Takes(posix::ExecutionRoom::CurrentEntries(), changes,
                                     posix::ExecutionRoom::OfThisSystem())) {
        return false;
    }
    for (const auto& [name, value] : changes) {
        posix::EngineOnlyEnvironment::Set(name, value);
    }
    return true;
}

}  // namespace

void EngineSoundEnvironment::Prepare(const std::string& executablePath) {
    // The stream takes the client's icon from its sound server's client, unless the player
    // named another.
    if (std::getenv("PULSE_PROP_application.icon_name") == nullptr &&
        !SetWithinRoom({{"PULSE_PROP_application.icon_name", VARNHOLT_APP_ID}})) {
        Warn("the game's sound goes without the client's icon: the environment has no room for it");
    }
    // The role is the stream's own, which the engine sets on its sound sink: only a plugin
    // in the web process changes it.
    const std::string folder = PluginFolder(executablePath);
    const std::string plugin = (std::filesystem::path(folder) / gstreamer::kGameStreamRolePlugin).string();
    if (::access(plugin.c_str(), R_OK) != 0) {
        Warn("no sound plugin at " + plugin + ": the game's sound plays in the web engine's roles, not a game's");
        return;
    }
    // GStreamer reads the versioned variable instead of the plain one where it is set.
    const char* pluginPath = std::getenv("GST_PLUGIN_PATH_1_0") != nullptr ? "GST_PLUGIN_PATH_1_0" : "GST_PLUGIN_PATH";
    // The player's own values can be as long as the system allows one to be: the client's
    // additions must not make them longer, or the engine could not start its processes.
    if (!SetWithinRoom({{pluginPath, PluginPathWith(folder, Variable(pluginPath))},
                        {"GST_TRACERS", TracersWith(Variable("GST_TRACERS"))}})) {
        Warn(std::string("the game's sound plays in the web engine's roles, not a game's: ") + pluginPath +
             " and GST_TRACERS have no room for the client's sound plugin");
    }
}

}  // namespace platform::gtk
