/*
 * Hands the window to the window manager's keyboard move, or to a resize from the south-east
 * corner, starting where the pointer is now; without a pointer on the default seat the start is
 * 0,0.
 */
#include "WindowKeyboardDrag.h"

namespace platform::gtk {

void WindowKeyboardDrag::Begin(GtkWindow* window, KeyboardDrag drag) {
    int x = 0;
    int y = 0;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
    if (GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display))) {
        gdk_device_get_position(pointer, nullptr, &x, &y);
    }
    // Button 0 asks the window manager for its keyboard move or resize.
    const guint32 time = gtk_get_current_event_time();
    if (drag == KeyboardDrag::Move) {
        gtk_window_begin_move_drag(window, 0, x, y, time);
    } else {
        gtk_window_begin_resize_drag(window, GDK_WINDOW_EDGE_SOUTH_EAST, 0, x, y, time);
    }
}

}  // namespace platform::gtk
