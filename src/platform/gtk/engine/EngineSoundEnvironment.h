#pragma once

#include <string>

namespace platform::gtk {

// What the web processes' sound carries into the desktop's mixer: the client's icon, and the
// role of a game through the client's own GStreamer plugin, found from the executable's path
// (its prefix's library folder). Set in the environment the web processes inherit, before
// any thread or web process starts; the programs the client starts for the player do not get
// it. Without the plugin, the sound keeps the engine's roles and one warning says why.
class EngineSoundEnvironment {
public:
    static void Prepare(const std::string& executablePath);
};

}  // namespace platform::gtk
