#include "NewWindowClick.h"

namespace platform::gtk {

bool IsNewWindowClick(WebKitNavigationAction* action) {
    if (webkit_navigation_action_get_navigation_type(action) != WEBKIT_NAVIGATION_TYPE_LINK_CLICKED) {
        return false;
    }
    constexpr guint kMiddleButton = 2;
    // Ctrl+Enter and Shift+Enter on a focused link come with the keys and no button.
    const guint modifiers = webkit_navigation_action_get_modifiers(action);
    return webkit_navigation_action_get_mouse_button(action) == kMiddleButton ||
           (modifiers & (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) != 0;
}

}  // namespace platform::gtk
