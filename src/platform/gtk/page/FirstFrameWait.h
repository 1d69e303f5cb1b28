#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "../../glib/GObjectPtr.h"
#include "../../glib/ScopedSource.h"

namespace platform::gtk {

// Waits for a window's first frame, then runs what it was given once: starting the web engine
// takes longer than painting the first window, so the first view starts it only after the
// window is out. A window that is never drawn (kept hidden, on another desk) gets it a
// little later all the same. Stopping, or going, runs nothing.
class FirstFrameWait {
public:
    // `drawn` is a widget drawn as part of every frame of the window.
    FirstFrameWait(GtkWidget* drawn, std::function<void()> afterFirstFrame);
    ~FirstFrameWait() { Stop(); }
    FirstFrameWait(const FirstFrameWait&) = delete;
    FirstFrameWait& operator=(const FirstFrameWait&) = delete;

    void Stop();

private:
    void Finish();

    std::function<void()> m_afterFirstFrame;
    SignalConnections m_signals;
    ScopedSource m_run;
    ScopedSource m_fallback;
};

}  // namespace platform::gtk
