/*
 * Drives the pointer over a skinned window's painted frame. Each event is mapped through the
 * owner's hit test. Button events go first to the frame handlers in WindowEvents; only when those
 * leave an event to default processing does this code start a caption move, an edge resize, the
 * window menu or a maximize toggle. Motion and crossing keep m_pointerInFrame and the cached
 * cursor code current, so the leave notice and repaint come once per exit from the frame.
 */
#include "SkinnedFramePointer.h"

#include <cmath>

#include "FramedWindow.h"

namespace platform::gtk {

SkinnedFramePointer::SkinnedFramePointer(FramedWindow& window, WindowEvents& events)
    : m_window(window), m_events(events) {}

// Only the eight sizing codes have an edge; any other code, such as the caption or client, gives
// nullopt and so no resize.
std::optional<GdkWindowEdge> SkinnedFramePointer::EdgeOf(HitTestCode code) {
    switch (code) {
        case HitTestCode::Left: return GDK_WINDOW_EDGE_WEST;
        case HitTestCode::Right: return GDK_WINDOW_EDGE_EAST;
        case HitTestCode::Top: return GDK_WINDOW_EDGE_NORTH;
        case HitTestCode::Bottom: return GDK_WINDOW_EDGE_SOUTH;
        case HitTestCode::TopLeft: return GDK_WINDOW_EDGE_NORTH_WEST;
        case HitTestCode::TopRight: return GDK_WINDOW_EDGE_NORTH_EAST;
        case HitTestCode::BottomLeft: return GDK_WINDOW_EDGE_SOUTH_WEST;
        case HitTestCode::BottomRight: return GDK_WINDOW_EDGE_SOUTH_EAST;
        default: return std::nullopt;
    }
}

gboolean SkinnedFramePointer::OnButtonPress(GdkEventButton* event) {
    if (event->button != GDK_BUTTON_PRIMARY) {
        return FALSE;
    }
    const Point point{static_cast<int>(event->x), static_cast<int>(event->y)};
    const HitTestCode code = m_events.OnHitTest(point);
    // GTK sends a plain press before each double press, so the caption drag armed by that press is
    // dropped here.
    if (event->type == GDK_2BUTTON_PRESS) {
        m_captionDrag.armed = false;
        if (m_events.OnNcLButtonDblClk(code, point) == NcHandling::DefaultProcessing && code == HitTestCode::Caption) {
            m_window.ShowWindow(m_window.IsMaximized() ? ShowCommand::Restore : ShowCommand::Maximize);
        }
        return TRUE;
    }
    if (event->type != GDK_BUTTON_PRESS) {
        return TRUE;
    }
    if (m_events.OnNcLButtonDown(code, point) == NcHandling::Handled) {
        return TRUE;
    }
    if (code == HitTestCode::Caption) {
        // Nothing moves yet: OnMotion starts the move once the pointer passes the drag threshold,
        // using this press's position and button.
        m_captionDrag = {true, static_cast<int>(event->button), event->x_root, event->y_root};
    } else if (const auto edge = EdgeOf(code)) {
        gtk_window_begin_resize_drag(m_window.NativeWindow(), *edge, static_cast<gint>(event->button),
                                     static_cast<int>(event->x_root), static_cast<int>(event->y_root), event->time);
    } else if (code == HitTestCode::SystemMenu) {
        m_window.ShowSystemMenu(point);
    }
    return TRUE;
}

gboolean SkinnedFramePointer::OnButtonRelease(GdkEventButton* event) {
    if (event->button != GDK_BUTTON_PRIMARY) {
        return FALSE;
    }
    // Because release disarms the drag, a caption click without motion never moves the window.
    m_captionDrag.armed = false;
    const Point point{static_cast<int>(event->x), static_cast<int>(event->y)};
    m_events.OnNcLButtonUp(m_events.OnHitTest(point), point);
    return TRUE;
}

gboolean SkinnedFramePointer::OnMotion(GdkEventMotion* event) {
    if (m_captionDrag.armed) {
        GtkSettings* settings = gtk_widget_get_settings(GTK_WIDGET(m_window.NativeWindow()));
        // 8 is only a starting value, which GTK's drag threshold setting overwrites. With a
        // threshold of 8, moving 9 pixels from the press on either axis starts the move from the
        // press point.
        int threshold = 8;
        g_object_get(settings, "gtk-dnd-drag-threshold", &threshold, nullptr);
        if (std::abs(event->x_root - m_captionDrag.rootX) > threshold ||
            std::abs(event->y_root - m_captionDrag.rootY) > threshold) {
            m_captionDrag.armed = false;
            gtk_window_begin_move_drag(m_window.NativeWindow(), m_captionDrag.button,
                                       static_cast<int>(m_captionDrag.rootX), static_cast<int>(m_captionDrag.rootY),
                                       event->time);
        }
        return TRUE;
    }
    // Controls pass up the motions they do not handle, in their own coordinates: where the
    // pointer is in the window comes from the screen position.
    PointerAt(WindowPointOf(event->x_root, event->y_root));
    // Motion over the window's own GdkWindow is marked handled; motion passed up from controls
    // returns FALSE.
    return m_window.IsOwnEvent(event->window) ? TRUE : FALSE;
}

// Example: root (500, 320) with the window's origin at (400, 300) gives (100, 20); before the
// window has a GdkWindow, the origin stays (0, 0).
Point SkinnedFramePointer::WindowPointOf(double rootX, double rootY) const {
    int originX = 0;
    int originY = 0;
    if (GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(m_window.NativeWindow()))) {
        gdk_window_get_origin(window, &originX, &originY);
    }
    return {static_cast<int>(rootX) - originX, static_cast<int>(rootY) - originY};
}

void SkinnedFramePointer::PointerAt(Point point) {
    const HitTestCode code = m_events.OnHitTest(point);
    if (code == HitTestCode::Client) {
        OnLeave();  // over the page, not the frame
        return;
    }
    m_pointerInFrame = true;
    SetCursor(code);
    m_events.OnNcMouseMove(code, point);
}

// Coming straight from the page onto a button lights it without waiting for a motion.
void SkinnedFramePointer::OnEnter(GdkEventCrossing* event) { PointerAt(WindowPointOf(event->x_root, event->y_root)); }

// The flag makes the notice, the cursor reset and the frame repaint happen once per exit, however
// many leaves or client-area motions follow.
void SkinnedFramePointer::OnLeave() {
    if (!m_pointerInFrame) {
        return;
    }
    m_pointerInFrame = false;
    SetCursor(HitTestCode::Nowhere);
    m_events.OnNcMouseLeave();
    m_window.RepaintFrame();
}

void SkinnedFramePointer::SetCursor(HitTestCode code) {
    // The last code is cached, so motion within one border zone does not create a new cursor each
    // time.
    if (code == m_cursorCode || m_window.NativeWindow() == nullptr) {
        return;
    }
    m_cursorCode = code;
    const char* name = nullptr;
    switch (code) {
        case HitTestCode::Left:
        case HitTestCode::Right: name = "ew-resize"; break;
        case HitTestCode::Top:
        case HitTestCode::Bottom: name = "ns-resize"; break;
        case HitTestCode::TopLeft:
        case HitTestCode::BottomRight: name = "nwse-resize"; break;
        case HitTestCode::TopRight:
        case HitTestCode::BottomLeft: name = "nesw-resize"; break;
        default: break;
    }
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(m_window.NativeWindow()));
    if (window == nullptr) {
        return;
    }
    // Codes without a resize shape get a null cursor, which makes the window use its parent's
    // cursor.
    GdkCursor* cursor = name != nullptr ? gdk_cursor_new_from_name(gdk_window_get_display(window), name) : nullptr;
    gdk_window_set_cursor(window, cursor);
    if (cursor != nullptr) {
        // The window keeps its own reference to the cursor, so this one is dropped.
        g_object_unref(cursor);
    }
}

}  // namespace platform::gtk
