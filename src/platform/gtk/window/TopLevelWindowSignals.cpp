/*
 * Wires the native window's GTK signals to the FramedWindow and its WindowEvents. Drawing, keys,
 * configure, mapping and shape changes go to the window. Pointer events pass a filter that drops
 * events from controls, then go to a SkinnedFramePointer for a skinned style and to a
 * HitTestPointer otherwise. Window-state changes become OnSize notices. The HitTestPointer takes
 * the native window when this object is built and Connect reads it again, so the native window
 * must exist before either; every callback gets this object as its data, so the connections must
 * not outlive it.
 */
#include "TopLevelWindowSignals.h"

#include "../../Timeline.h"
#include "FramedWindow.h"

namespace platform::gtk {

TopLevelWindowSignals::TopLevelWindowSignals(FramedWindow& window, WindowEvents& events, WindowStyle style)
    : m_window(window),
      m_events(events),
      m_style(style),
      m_framePointer(window, events),
      m_pointer(window.NativeWindow(), events) {}

void TopLevelWindowSignals::Connect() {
    GtkWindow* native = m_window.NativeWindow();
    m_signals.Connect(native, "delete-event", +[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
        static_cast<TopLevelWindowSignals*>(self)->m_events.OnCloseRequested();
        return TRUE;  // the owner decides whether the window goes
    }, this);
    m_signals.Connect(native, "draw", +[](GtkWidget*, cairo_t* cr, gpointer self) -> gboolean {
        return static_cast<TopLevelWindowSignals*>(self)->m_window.OnDraw(cr);
    }, this);
    ConnectPointer();
    // Activation is reported only for skinned windows, and the new state is read from the window
    // rather than from the notification.
    m_signals.Connect(native, "notify::is-active", +[](GtkWindow* window, GParamSpec*, gpointer self) {
        auto* signals = static_cast<TopLevelWindowSignals*>(self);
        if (signals->IsSkinned()) {
            signals->m_events.OnActivate(gtk_window_is_active(window) != FALSE);
        }
    }, this);
    m_signals.Connect(native, "key-press-event", +[](GtkWidget*, GdkEventKey* event, gpointer self) -> gboolean {
        return static_cast<TopLevelWindowSignals*>(self)->m_window.OnKeyPress(*event);
    }, this);
    m_signals.Connect(native, "configure-event", +[](GtkWidget*, GdkEventConfigure* event, gpointer self) -> gboolean {
        static_cast<TopLevelWindowSignals*>(self)->m_window.OnConfigure(*event);
        // FALSE lets GTK's own handling of the event run as well.
        return FALSE;
    }, this);
    m_signals.Connect(native, "window-state-event", +[](GtkWidget*, GdkEventWindowState* event, gpointer self) -> gboolean {
        static_cast<TopLevelWindowSignals*>(self)->OnWindowState(*event);
        return FALSE;
    }, this);
    m_signals.Connect(native, "map-event", +[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
        FramedWindow& window = static_cast<TopLevelWindowSignals*>(self)->m_window;
        window.OnMapped();
        // The milestone is logged after OnMapped has run, and carries the window's title.
        Milestone("window mapped: " + window.GetTitle());
        return FALSE;
    }, this);
    // The shape depends on whether the screen is composited, so it is cut again when the screen or
    // its compositing changes.
    m_signals.Connect(native, "screen-changed", +[](GtkWidget*, GdkScreen*, gpointer self) {
        static_cast<TopLevelWindowSignals*>(self)->m_window.ApplyShape();
    }, this);
    m_signals.Connect(native, "composited-changed", +[](GtkWidget*, gpointer self) {
        static_cast<TopLevelWindowSignals*>(self)->m_window.ApplyShape();
    }, this);
}

void TopLevelWindowSignals::ConnectPointer() {
    GtkWindow* native = m_window.NativeWindow();
    m_signals.Connect(native, "button-press-event", +[](GtkWidget*, GdkEventButton* event, gpointer self) -> gboolean {
        return static_cast<TopLevelWindowSignals*>(self)->OnButtonPress(event);
    }, this);
    m_signals.Connect(native, "button-release-event", +[](GtkWidget*, GdkEventButton* event, gpointer self) -> gboolean {
        return static_cast<TopLevelWindowSignals*>(self)->OnButtonRelease(event);
    }, this);
    m_signals.Connect(native, "motion-notify-event", +[](GtkWidget*, GdkEventMotion* event, gpointer self) -> gboolean {
        auto* signals = static_cast<TopLevelWindowSignals*>(self);
        // Motion on a window that is not skinned is left to GTK.
        return signals->IsSkinned() ? signals->m_framePointer.OnMotion(event) : FALSE;
    }, this);
    m_signals.Connect(native, "enter-notify-event", +[](GtkWidget*, GdkEventCrossing* event, gpointer self) -> gboolean {
        auto* signals = static_cast<TopLevelWindowSignals*>(self);
        if (signals->IsSkinned()) {
            signals->m_framePointer.OnEnter(event);
        }
        return FALSE;
    }, this);
    m_signals.Connect(native, "leave-notify-event", +[](GtkWidget*, GdkEventCrossing*, gpointer self) -> gboolean {
        auto* signals = static_cast<TopLevelWindowSignals*>(self);
        if (signals->IsSkinned()) {
            signals->m_framePointer.OnLeave();
        }
        return FALSE;
    }, this);
}

// Presses and releases that controls pass up come in their own coordinates and are not the frame's.
gboolean TopLevelWindowSignals::OnButtonPress(GdkEventButton* event) {
    if (!m_window.IsOwnEvent(event->window)) {
        return FALSE;
    }
    return IsSkinned() ? m_framePointer.OnButtonPress(event) : m_pointer.OnButtonPress(event);
}

gboolean TopLevelWindowSignals::OnButtonRelease(GdkEventButton* event) {
    if (!m_window.IsOwnEvent(event->window)) {
        return FALSE;
    }
    return IsSkinned() ? m_framePointer.OnButtonRelease(event) : m_pointer.OnButtonRelease(event);
}

// Iconifying wins: a change that turns iconified on reports Minimized even when the window is also
// maximized. Otherwise, a change to maximized while not iconified reports Maximized or Restored
// with the current size. Example: leaving iconified while still maximized changes only the
// iconified bit, so neither branch runs and no OnSize is sent.
void TopLevelWindowSignals::OnWindowState(const GdkEventWindowState& event) {
    const bool iconified = (event.new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    if (iconified && (event.changed_mask & GDK_WINDOW_STATE_ICONIFIED) != 0) {
        m_events.OnSize(SizeType::Minimized, m_window.GetWindowRect().GetSize());
    } else if ((event.changed_mask & GDK_WINDOW_STATE_MAXIMIZED) != 0 && !iconified) {
        const bool maximized = (event.new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
        m_events.OnSize(maximized ? SizeType::Maximized : SizeType::Restored, m_window.GetWindowRect().GetSize());
    }
}

}  // namespace platform::gtk
