#pragma once

#include <gtk/gtk.h>

#include "../../WindowEvents.h"

namespace platform::gtk {

// Enter and Escape as the dialog framework routes them: the handler of what has the focus
// says whether the dialog runs OnOK or OnCancel, the focused control gets the key, or
// nobody does. F6 and F11 are offered the same way; other keys go their own way.
class DialogKeys {
public:
    // TRUE when the key was dealt with here.
    static gboolean OnKeyPress(const GdkEventKey& event, WindowEvents& target);
    static Key KeyOf(guint keyval);
};

}  // namespace platform::gtk
