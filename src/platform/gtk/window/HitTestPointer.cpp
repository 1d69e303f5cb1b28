/*
 * Turns primary presses on a frameless window into window-manager actions picked by the owner's
 * hit test. The caption starts a move drag, and a sizing border starts a resize drag through
 * SkinnedFramePointer::EdgeOf. The close spot is only marked on the press. TRUE tells GTK the
 * event is consumed.
 */
#include "HitTestPointer.h"

#include <utility>

#include "SkinnedFramePointer.h"

namespace platform::gtk {

gboolean HitTestPointer::OnButtonPress(GdkEventButton* event) {
    // Double and triple clicks arrive as other event types and are left unhandled.
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) {
        return FALSE;
    }
    const Point point{static_cast<int>(event->x), static_cast<int>(event->y)};
    const HitTestCode code = m_events.OnHitTest(point);
    const int rootX = static_cast<int>(event->x_root);
    const int rootY = static_cast<int>(event->y_root);
    if (code == HitTestCode::Caption) {
        gtk_window_begin_move_drag(m_window, static_cast<gint>(event->button), rootX, rootY, event->time);
        return TRUE;
    }
    if (const auto edge = SkinnedFramePointer::EdgeOf(code)) {
        gtk_window_begin_resize_drag(m_window, *edge, static_cast<gint>(event->button), rootX, rootY, event->time);
        return TRUE;
    }
    if (code == HitTestCode::CloseButton) {
        m_closeSpotHeld = true;  // closes on the release, if that is still over it
        return TRUE;
    }
    return FALSE;
}

gboolean HitTestPointer::OnButtonRelease(GdkEventButton* event) {
    // std::exchange clears the mark on every primary release, so a press dragged off the spot and
    // released elsewhere cannot close on a later release.
    if (event->button != GDK_BUTTON_PRIMARY || !std::exchange(m_closeSpotHeld, false)) {
        return FALSE;
    }
    const Point point{static_cast<int>(event->x), static_cast<int>(event->y)};
    if (m_events.OnHitTest(point) == HitTestCode::CloseButton) {
        m_events.OnCloseRequested();  // last: the owner may end the window
    }
    return TRUE;
}

}  // namespace platform::gtk
