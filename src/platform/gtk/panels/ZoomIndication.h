#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "../../Geometry.h"
#include "../../glib/GObjectPtr.h"
#include "../../glib/ScopedSource.h"

namespace platform::gtk {

class ControlLayer;

// The page's zoom level ("125 %") for a moment after it changed, in a small box at the top
// right of the page's place, as browsers show theirs. It lies over the page, so the page's
// zoom never touches it, and it takes neither the keys nor the pointer.
class ZoomIndication {
public:
    explicit ZoomIndication(std::shared_ptr<ControlLayer> layer);
    ~ZoomIndication();
    ZoomIndication(const ZoomIndication&) = delete;
    ZoomIndication& operator=(const ZoomIndication&) = delete;

    // Shows the level, above the page, for a moment from now.
    void Show(int percent);
    // The page's place in the window.
    void MoveTo(const Rect& pageRect);

private:
    Rect BoxRect() const;
    gboolean OnDraw(cairo_t* cr);
    void Hide();

    std::shared_ptr<ControlLayer> m_layer;
    GObjectPtr<GtkWidget> m_area;
    SignalConnections m_signals;
    Rect m_pageRect;
    int m_percent = 100;
    bool m_placed = false;
    ScopedSource m_hide;
};

}  // namespace platform::gtk
