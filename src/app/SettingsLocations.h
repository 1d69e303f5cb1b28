#pragma once

#include <string>
#include <vector>

// Where the settings of a copy come from. A copy unpacked in a folder has its file beside the
// executable; an installed copy is configured by its distributor under $XDG_CONFIG_DIRS and by
// the player under $XDG_CONFIG_HOME, and records what it must remember in the player's state
// folder when it cannot write beside itself.
struct SettingsLocations {
    // Read in this order; a later file wins over an earlier one.
    std::vector<std::string> layers;
    // pm_config.ini beside the executable; empty when the executable's folder is unknown.
    std::string besideExecutable;
    // The player's state file, created on first need; empty when there is no home to put it.
    std::string stateFile;
    // The player's zoom of each game, beside the state file (never a settings layer).
    std::string pageZoomFile;

    static SettingsLocations Find(const std::string& moduleDirectory);
};
