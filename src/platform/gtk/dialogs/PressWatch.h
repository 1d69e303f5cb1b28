#pragma once

#include <gtk/gtk.h>

namespace platform::gtk {

// Sees every press and release of a key or a pointer button (a turn of the wheel and a touch
// too) that reaches any of the client's windows, before GTK routes it. A modal box takes the
// clicks on the windows it covers out of GTK's delivery: no widget of theirs gets them, but
// the display still sends them to the client, and here they are seen. Pointer motion is not
// a press: it is how the player reaches a button, not an answer.
//
// The first watch makes the client's GDK event handler the watches' own, which hands every
// event on to GTK after telling them.
class PressWatch {
public:
    // `window` is the GDK window the press reached; `data` is the caller's.
    using Seen = void (*)(GdkWindow* window, gpointer data);

    PressWatch(Seen seen, gpointer data);
    ~PressWatch();
    PressWatch(const PressWatch&) = delete;
    PressWatch& operator=(const PressWatch&) = delete;

private:
    static void Handle(GdkEvent* event, gpointer unused);

    Seen m_seen;
    gpointer m_data;
};

}  // namespace platform::gtk
