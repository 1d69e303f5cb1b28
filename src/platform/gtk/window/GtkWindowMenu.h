#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "../../Window.h"
#include "../../WindowEvents.h"
#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

// What the window menu may offer: the window's state and the boxes its style gives it.
struct WindowMenuState {
    bool maximized = false;
    bool resizable = false;  // a sizing border with minimise and maximise boxes
};

// The window menu the client shows itself when the window manager has none to show
// (no _GTK_SHOW_WINDOW_MENU): restore, move, size, minimise, maximise and close, each
// enabled as the window's state allows. A pick is handed on once the menu has closed.
class GtkWindowMenu {
public:
    using PickHandler = std::function<void(SystemCommand)>;

    GtkWindowMenu(GtkWindow* window, PickHandler onPick);
    ~GtkWindowMenu();
    GtkWindowMenu(const GtkWindowMenu&) = delete;
    GtkWindowMenu& operator=(const GtkWindowMenu&) = delete;

    // Pops the menu up at the pointer; trigger is the event that asked for it, or null.
    void Popup(const GdkEvent* trigger, const WindowMenuState& state);

private:
    void Discard();

    GtkWindow* m_window;
    PickHandler m_onPick;
    GObjectPtr<GtkWidget> m_menu;
    SignalConnections m_signals;
};

}  // namespace platform::gtk
