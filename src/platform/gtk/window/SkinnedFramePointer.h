#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "../../Geometry.h"
#include "../../WindowEvents.h"

namespace platform::gtk {

class FramedWindow;

// The pointer over a skinned window's painted frame: presses, releases and double-clicks
// go to the frame's handlers, whose answers drive the window manager's move, resize and
// window menu; motion and crossing keep the hot button and the cursor.
class SkinnedFramePointer {
public:
    SkinnedFramePointer(FramedWindow& window, WindowEvents& events);

    gboolean OnButtonPress(GdkEventButton* event);
    gboolean OnButtonRelease(GdkEventButton* event);
    gboolean OnMotion(GdkEventMotion* event);
    void OnEnter(GdkEventCrossing* event);
    void OnLeave();

    // The window manager's edge for a hit-test answer on a sizing border.
    static std::optional<GdkWindowEdge> EdgeOf(HitTestCode code);

private:
    void PointerAt(Point point);
    Point WindowPointOf(double rootX, double rootY) const;
    void SetCursor(HitTestCode code);

    FramedWindow& m_window;
    WindowEvents& m_events;
    // A press on the caption moves the window once the pointer really moves, so that a
    // double-click still reaches the frame.
    struct CaptionDrag {
        bool armed = false;
        int button = 0;
        double rootX = 0;
        double rootY = 0;
    } m_captionDrag;
    HitTestCode m_cursorCode = HitTestCode::Nowhere;
    bool m_pointerInFrame = false;
};

}  // namespace platform::gtk
