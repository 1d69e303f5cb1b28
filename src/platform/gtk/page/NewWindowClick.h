#pragma once

#include <webkit2/webkit2.h>

namespace platform::gtk {

// A link followed with the middle button, or with Ctrl or Shift held: the player asks for a new
// window (a browser's new tab), not for the page to go there.
bool IsNewWindowClick(WebKitNavigationAction* action);

}  // namespace platform::gtk
