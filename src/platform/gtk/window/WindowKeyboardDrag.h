#pragma once

#include <gtk/gtk.h>

#include "../../Window.h"

namespace platform::gtk {

// The window menu's 移动 and 大小: the window goes to the window manager's keyboard move or
// resize, from where the pointer is, until the player ends it with Enter or Escape.
class WindowKeyboardDrag {
public:
    static void Begin(GtkWindow* window, KeyboardDrag drag);
};

}  // namespace platform::gtk
