#pragma once

#include <gtk/gtk.h>

#include "../../Window.h"
#include "../../WindowEvents.h"
#include "../../glib/GObjectPtr.h"
#include "HitTestPointer.h"
#include "SkinnedFramePointer.h"

namespace platform::gtk {

class FramedWindow;

// A toplevel's native signals, each handed to what answers it: the close request, the
// activation and the window manager's minimise and maximise to the owner's events; the
// pointer to the painted frame (a skinned window) or to the caption and close spot the owner
// hit-tests (the others); drawing, keys, a new place or size, the mapping and a new screen to
// the window itself. Disconnected when this goes, or before the window is destroyed.
class TopLevelWindowSignals {
public:
    TopLevelWindowSignals(FramedWindow& window, WindowEvents& events, WindowStyle style);
    TopLevelWindowSignals(const TopLevelWindowSignals&) = delete;
    TopLevelWindowSignals& operator=(const TopLevelWindowSignals&) = delete;

    // Once the window is set up: nothing it does before then reaches anybody.
    void Connect();
    void DisconnectAll() { m_signals.DisconnectAll(); }

private:
    void ConnectPointer();
    gboolean OnButtonPress(GdkEventButton* event);
    gboolean OnButtonRelease(GdkEventButton* event);
    void OnWindowState(const GdkEventWindowState& event);
    bool IsSkinned() const { return m_style == WindowStyle::Skinned; }

    FramedWindow& m_window;
    WindowEvents& m_events;
    WindowStyle m_style;
    SkinnedFramePointer m_framePointer;
    HitTestPointer m_pointer;
    SignalConnections m_signals;
};

}  // namespace platform::gtk
