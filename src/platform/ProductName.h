#pragma once

namespace platform {

// The game's name as the windows' titles and the tray show it, in either language: a name,
// not a text of the catalogue (the desktop entry's names are).
inline constexpr const char* kProductName = "Varnholt";

}  // namespace platform
