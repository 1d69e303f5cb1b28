/*
 * Matches a key press against the reload keys using its keyval and modifier state.
 */
#include "ReloadKey.h"

namespace platform::gtk {

bool IsReloadKey(const GdkEventKey& event) {
    const bool control = (event.state & GDK_CONTROL_MASK) != 0;
    // F5 counts with any modifiers held; Shift turns r into R, so both cases match.
    return event.keyval == GDK_KEY_F5 || (control && (event.keyval == GDK_KEY_r || event.keyval == GDK_KEY_R));
}

}  // namespace platform::gtk
