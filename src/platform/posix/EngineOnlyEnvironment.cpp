/*
 * Sets environment variables for the engine while keeping, in a process-wide list, each variable's
 * value from before its first Set. The environment is then rebuilt with those earlier values for
 * programs started for the player.
 */
#include "EngineOnlyEnvironment.h"

#include <algorithm>
#include <cstdlib>

extern char** environ;

namespace platform::posix {

namespace {

// A function-local static, created on first use.
std::vector<EngineOnlyEnvironment::PlayersValue>& Remembered() {
    static std::vector<EngineOnlyEnvironment::PlayersValue> values;
    return values;
}

bool SetForTheEngine(const std::string& name) {
    const auto& remembered = Remembered();
    return std::any_of(remembered.begin(), remembered.end(),
                       [&](const EngineOnlyEnvironment::PlayersValue& entry) { return entry.first == name; });
}

}  // namespace

void EngineOnlyEnvironment::Set(const std::string& name, const std::string& value) {
    // Only the first Set of a name records the earlier value: Set("X", "a") and then Set("X", "b")
    // still report the player's X.
    if (!SetForTheEngine(name)) {
        const char* players = std::getenv(name.c_str());
        Remembered().emplace_back(name, players != nullptr ? std::optional<std::string>(players) : std::nullopt);
    }
    ::setenv(name.c_str(), value.c_str(), 1);
}

std::vector<EngineOnlyEnvironment::PlayersValue> EngineOnlyEnvironment::PlayersValues() { return Remembered(); }

std::vector<std::string> EngineOnlyEnvironment::ForPlayersPrograms() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // Variables set here are dropped and their earlier values appended; one the player never
        // had stays out.
        if (!SetForTheEngine(text.substr(0, text.find('=')))) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : Remembered()) {
        if (value) {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

}  // namespace platform::posix
