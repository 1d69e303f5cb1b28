/*
 * Places controls as children of a GtkOverlay and keeps each one's rectangle, coverage and Tab
 * membership in a map keyed by widget. The overlay's get-child-position signal asks PlaceChild for
 * each child's allocation, so Move only stores the new rectangle and queues a resize. Put, Move
 * and Remove each rebuild the focus chain from the map. Move and Remove ignore widgets that Put
 * never added.
 */
#include "ControlLayer.h"

#include <algorithm>

#include "AccessibleButtonWidget.h"

namespace platform::gtk {

ControlLayer::ControlLayer() : m_overlay(RetainObject(GTK_OVERLAY(gtk_overlay_new()))) {
    // An empty, windowless base child: presses outside every control reach the toplevel.
    GtkWidget* base = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(m_overlay.get()), base);
    gtk_widget_show(base);
    // PlaceChild returns FALSE for widgets not in the map, which leaves them to the overlay's
    // default placement.
    m_signals.Connect(m_overlay.get(), "get-child-position",
                      +[](GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer self) -> gboolean {
                          return static_cast<ControlLayer*>(self)->PlaceChild(child, allocation);
                      }, this);
}

// Disconnecting first keeps the overlay from calling PlaceChild on a layer that is gone.
ControlLayer::~ControlLayer() { m_signals.DisconnectAll(); }

void ControlLayer::Put(GtkWidget* control, const Rect& rect, Coverage coverage, TabOrder tabOrder) {
    m_places[control] = {rect, coverage, tabOrder};
    gtk_overlay_add_overlay(m_overlay.get(), control);
    // The overlay gives each control a window of its own; a see-through control's lets the
    // pointer through to the window below, crossings included.
    gtk_overlay_set_overlay_pass_through(m_overlay.get(), control, coverage == Coverage::SeeThrough ? TRUE : FALSE);
    UpdateFocusOrder();
}

void ControlLayer::Move(GtkWidget* control, const Rect& rect) {
    const auto found = m_places.find(control);
    if (found == m_places.end() || found->second.rect == rect) {
        return;
    }
    found->second.rect = rect;
    gtk_widget_queue_resize(Widget());
    UpdateFocusOrder();
}

void ControlLayer::Remove(GtkWidget* control) {
    if (m_places.erase(control) == 0) {
        return;
    }
    // The map entry is erased first, so the rebuilt focus chain leaves the control out; the widget
    // is detached only while it is still the overlay's child.
    UpdateFocusOrder();
    if (gtk_widget_get_parent(control) == Widget()) {
        gtk_container_remove(GTK_CONTAINER(m_overlay.get()), control);
    }
}

bool ControlLayer::Contains(GtkWidget* widget) const {
    return widget != nullptr && gtk_widget_is_ancestor(widget, Widget());
}

std::vector<Rect> ControlLayer::VisibleControlRects() const {
    std::vector<Rect> rects;
    for (const auto& [control, place] : m_places) {
        if (place.coverage == Coverage::Opaque && gtk_widget_get_visible(control)) {
            rects.push_back(place.rect);
        }
    }
    return rects;
}

GtkWidget* ControlLayer::FirstFocusableNonButton() const {
    // The map is ordered by widget address, so "first" means the lowest address among the matching
    // controls, not the top-left one.
    for (const auto& [control, place] : m_places) {
        if (!AccessibleButtonWidget::Is(control) && gtk_widget_get_visible(control) && gtk_widget_get_can_focus(control)) {
            return control;
        }
    }
    return nullptr;
}

void ControlLayer::UpdateFocusOrder() {
    std::vector<std::pair<GtkWidget*, Rect>> controls;
    for (const auto& [control, place] : m_places) {
        if (place.tabOrder == TabOrder::Member) {
            controls.emplace_back(control, place.rect);
        }
    }
    // Sorting on (top, left) puts controls at (10, 50), (10, 5) and (0, 80) in the order (0, 80),
    // (10, 5), (10, 50); controls at equal places keep map order.
    std::stable_sort(controls.begin(), controls.end(), [](const auto& a, const auto& b) {
        return std::pair(a.second.top, a.second.left) < std::pair(b.second.top, b.second.left);
    });
    GList* chain = nullptr;
    // Prepending from the back builds the list in sorted order without walking it to append.
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        chain = g_list_prepend(chain, it->first);
    }
    // Left to itself, the overlay's order follows neither the places nor the order of creation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    gtk_container_set_focus_chain(GTK_CONTAINER(m_overlay.get()), chain);
#pragma GCC diagnostic pop
    g_list_free(chain);
}

gboolean ControlLayer::PlaceChild(GtkWidget* child, GdkRectangle* allocation) const {
    const auto found = m_places.find(child);
    if (found == m_places.end()) {
        return FALSE;
    }
    const Rect& rect = found->second.rect;
    // GTK warns about allocations below a widget's minimum; ask for it, then give the place.
    int minimumWidth = 0;
    int minimumHeight = 0;
    // For example, a rectangle 0 wide for a child whose minimum width is 16 gets width 16, and a
    // 0-wide rectangle for a child with no minimum still gets 1.
    gtk_widget_get_preferred_width(child, &minimumWidth, nullptr);
    gtk_widget_get_preferred_height(child, &minimumHeight, nullptr);
    allocation->x = rect.left;
    allocation->y = rect.top;
    allocation->width = std::max({1, rect.Width(), minimumWidth});
    allocation->height = std::max({1, rect.Height(), minimumHeight});
    // TRUE tells the overlay to use this allocation instead of its own.
    return TRUE;
}

}  // namespace platform::gtk
