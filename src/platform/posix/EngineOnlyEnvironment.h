#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::posix {

// Variables the client sets in its own environment for the web engine's processes, which
// inherit it: the programs it starts for the player (their browser, the external game
// client, its own restart) get the player's values back instead.
//
// The environment is the process's: set before any thread or web process starts.
class EngineOnlyEnvironment {
public:
    using PlayersValue = std::pair<std::string, std::optional<std::string>>;

    // Sets the variable, remembering what the player had (once, however often it is set).
    static void Set(const std::string& name, const std::string& value);
    // Each variable set, with the player's value; none where the player had none.
    static std::vector<PlayersValue> PlayersValues();
    // The client's environment as NAME=value entries, with the player's values in place.
    static std::vector<std::string> ForPlayersPrograms();
};

}  // namespace platform::posix
