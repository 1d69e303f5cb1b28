#include "EngineOnlyEnvironment.h"

#include <algorithm>
#include <cstdlib>

extern char** environ;

namespace platform::posix {

namespace {

std::vector<EngineOnlyEnvironment::PlayersValue>& Remembered() {
    static std::vector<EngineOnlyEnvironment::PlayersValue> values;
    return values;
}

}  // namespace

void EngineOnlyEnvironment::Set(const std::string& name, const std::string& value) {
    auto& remembered = Remembered();
    const bool known = std::any_of(remembered.begin(), remembered.end(),
                                   [&](const PlayersValue& entry) { return entry.first == name; });
    if (!known) {
        const char* players = std::getenv(name.c_str());
        remembered.emplace_back(name, players != nullptr ? std::optional<std::string>(players) : std::nullopt);
    }
    ::setenv(name.c_str(), value.c_str(), 1);
}

std::vector<EngineOnlyEnvironment::PlayersValue> EngineOnlyEnvironment::PlayersValues() { return Remembered(); }

std::vector<std::string> EngineOnlyEnvironment::ForPlayersPrograms() {
    const auto& remembered = Remembered();
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('='));
        const bool engines = std::any_of(remembered.begin(), remembered.end(),
                                         [&](const PlayersValue& value) { return value.first == name; });
        if (!engines) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : remembered) {
        if (value) {
            entries.push_back(name + "=" + *value);
        }
    }
    return entries;
}

}  // namespace platform::posix
