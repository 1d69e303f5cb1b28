/*
 * Maps GDK key values onto the platform's Key set and lets the target's PreTranslateKeyDown decide
 * each of them before any dialog default runs. A FALSE return leaves the key to GTK, which goes on
 * delivering it.
 */
#include "DialogKeys.h"

namespace platform::gtk {

Key DialogKeys::KeyOf(guint keyval) {
    // The main, keypad and ISO Enter keys all count as Enter.
    switch (keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter: return Key::Enter;
        case GDK_KEY_Escape: return Key::Escape;
        case GDK_KEY_F6: return Key::F6;
        case GDK_KEY_F11: return Key::F11;
        default: return Key::Other;
    }
}

gboolean DialogKeys::OnKeyPress(const GdkEventKey& event, WindowEvents& target) {
    const Key key = KeyOf(event.keyval);
    if (key == Key::Other) {
        return FALSE;
    }
    switch (target.PreTranslateKeyDown(key)) {
        case KeyDisposition::Discard: return TRUE;
        case KeyDisposition::DispatchToTarget: return FALSE;  // on to the focused control
        case KeyDisposition::DialogDefault:
            if (key == Key::Enter) {
                target.OnOK();
            } else if (key == Key::Escape) {
                target.OnCancel();
            } else {
                return FALSE;  // a dialog has nothing to do with it
            }
            return TRUE;
    }
    // Reached only for a disposition outside the three handled ones, which then counts as
    // unhandled.
    return FALSE;
}

}  // namespace platform::gtk
