#pragma once

#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <vector>

#include "../../Geometry.h"
#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

// Whether a control hides what the window paints under it, or is only drawn over it (a
// frame button, whose face the frame paints).
enum class Coverage { Opaque, SeeThrough };

// Whether Tab and Shift+Tab reach a control, or only a deliberate move of the focus does (a
// frame button, which F6 reaches).
enum class TabOrder { Member, Outside };

// The controls of a window at exact pixel places. They sit in a GtkOverlay whose size
// they never influence, so a window can shrink below its controls' rectangles and the core
// lays them out again on every size change.
class ControlLayer {
public:
    ControlLayer();
    ~ControlLayer();
    ControlLayer(const ControlLayer&) = delete;
    ControlLayer& operator=(const ControlLayer&) = delete;

    GtkWidget* Widget() const { return GTK_WIDGET(m_overlay.get()); }
    void Put(GtkWidget* control, const Rect& rect, Coverage coverage = Coverage::Opaque,
             TabOrder tabOrder = TabOrder::Member);
    void Move(GtkWidget* control, const Rect& rect);
    void Remove(GtkWidget* control);
    bool Contains(GtkWidget* widget) const;
    // Where the shown opaque controls are, in window coordinates.
    std::vector<Rect> VisibleControlRects() const;
    // The first control that takes the focus and is no button (the page), or null.
    GtkWidget* FirstFocusableNonButton() const;

private:
    gboolean PlaceChild(GtkWidget* child, GdkRectangle* allocation) const;
    // Tab goes through the controls in reading order (top to bottom, then left to right),
    // those outside its order left out.
    void UpdateFocusOrder();

    GObjectPtr<GtkOverlay> m_overlay;
    struct Place {
        Rect rect;
        Coverage coverage;
        TabOrder tabOrder;
    };
    std::map<GtkWidget*, Place> m_places;
    SignalConnections m_signals;
};

}  // namespace platform::gtk
