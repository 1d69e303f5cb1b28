/*
 * Keeps one accessible button widget per frame button id in a map keyed by id, so every caption
 * button can take focus and be seen by assistive tools. Update reconciles the map with the latest
 * list: it creates and places new widgets, renames and moves existing ones, and removes those
 * whose id is gone. Each Widget carries its owner pointer and button, so the "activate" handler
 * can report the button's id through m_activate. Holds and LeftToRight let keyboard code recognise
 * a focused button and step through the buttons in screen order.
 */
#include "FrameButtonWidgets.h"

#include <algorithm>
#include <set>

#include "../controls/AccessibleButtonWidget.h"
#include "../controls/ControlLayer.h"

namespace platform::gtk {

FrameButtonWidgets::FrameButtonWidgets(std::shared_ptr<ControlLayer> layer, Activate activate)
    : m_layer(std::move(layer)), m_activate(std::move(activate)) {}

// Disconnects and removes every widget before the map frees them, so no "activate" can reach a
// destroyed Widget.
FrameButtonWidgets::~FrameButtonWidgets() {
    for (auto& [id, widget] : m_widgets) {
        Remove(*widget);
    }
}

void FrameButtonWidgets::Remove(Widget& widget) {
    // Signals go first, so that removing the widget from the layer cannot fire a handler into a
    // Widget about to be freed.
    widget.signals.DisconnectAll();
    m_layer->Remove(widget.widget.get());
}

void FrameButtonWidgets::Update(const std::vector<FrameButton>& buttons) {
    std::set<int> wanted;
    for (const FrameButton& button : buttons) {
        wanted.insert(button.id);
        auto found = m_widgets.find(button.id);
        if (found == m_widgets.end()) {
            // The Widget's address is the signal's data, so it must not move; the unique_ptr fixes
            // it for as long as the entry stays in the map.
            auto widget = std::make_unique<Widget>();
            widget->owner = this;
            widget->button = button;
            widget->widget = RetainObject(AccessibleButtonWidget::Create(button.name, PointerInput::PassThrough));
            widget->signals.Connect(widget->widget.get(), "activate", +[](GtkWidget*, gpointer data) {
                auto* pressed = static_cast<Widget*>(data);
                // Goes through the owner pointer to report the id the Widget holds now, which
                // Update keeps current.
                pressed->owner->m_activate(pressed->button.id);
            }, widget.get());
            m_layer->Put(widget->widget.get(), button.rect, Coverage::SeeThrough, TabOrder::Outside);
            gtk_widget_show(widget->widget.get());
            m_widgets.emplace(button.id, std::move(widget));
            continue;
        }
        Widget& widget = *found->second;
        // Renames only on a real change, comparing against the name stored before it is
        // overwritten below.
        if (widget.button.name != button.name) {
            AccessibleButtonWidget::SetName(widget.widget.get(), button.name);
        }
        m_layer->Move(widget.widget.get(), button.rect);
        widget.button = button;
    }
    // Second pass: any id not seen in this list is removed. A duplicate id in the list updates the
    // same widget twice, so it ends at the later entry's rect.
    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        if (wanted.contains(it->first)) {
            ++it;
        } else {
            Remove(*it->second);
            it = m_widgets.erase(it);
        }
    }
}

bool FrameButtonWidgets::Holds(const GtkWidget* widget) const {
    // A null focus is never held, even if the map were empty.
    return widget != nullptr && std::ranges::any_of(m_widgets, [widget](const auto& entry) {
               return entry.second->widget.get() == widget;
           });
}

std::vector<GtkWidget*> FrameButtonWidgets::LeftToRight() const {
    std::vector<const Widget*> sorted;
    for (const auto& [id, widget] : m_widgets) {
        sorted.push_back(widget.get());
    }
    // Sorted by left edge; stable, so buttons with equal left edges keep ascending id order from
    // the map.
    std::ranges::stable_sort(sorted, {}, [](const Widget* widget) { return widget->button.rect.left; });
    std::vector<GtkWidget*> widgets;
    for (const Widget* widget : sorted) {
        widgets.push_back(widget->widget.get());
    }
    return widgets;
}

}  // namespace platform::gtk
