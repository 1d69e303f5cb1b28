#pragma once

#include <gtk/gtk.h>

#include "../../WindowEvents.h"

namespace platform::gtk {

// The pointer on a window without a painted frame whose owner still answers hit tests
// (the layered launcher): the caption moves the window, edges resize it, and a close
// spot closes it on a release over it.
class HitTestPointer {
public:
    HitTestPointer(GtkWindow* window, WindowEvents& events) : m_window(window), m_events(events) {}

    gboolean OnButtonPress(GdkEventButton* event);
    gboolean OnButtonRelease(GdkEventButton* event);

private:
    GtkWindow* m_window;
    WindowEvents& m_events;
    bool m_closeSpotHeld = false;
};

}  // namespace platform::gtk
