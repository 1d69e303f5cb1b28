/*
 * Keeps one accessible button widget on the control layer for each frame button id, in step with
 * the last list given to Update. Update creates widgets for new ids, renames and moves existing
 * ones, and removes those whose ids are gone. Activation calls the Activate callback with the
 * button's id, reached through each Widget's back pointer to its owner.
 */
#include "FrameButtonWidgets.h"

#include <set>

#include "AccessibleButtonWidget.h"
#include "ControlLayer.h"

namespace platform::gtk {

FrameButtonWidgets::FrameButtonWidgets(std::shared_ptr<ControlLayer> layer, Activate activate)
    : m_layer(std::move(layer)), m_activate(std::move(activate)) {}

FrameButtonWidgets::~FrameButtonWidgets() {
    // Widgets are only detached here; the map frees them afterwards.
    for (auto& [id, widget] : m_widgets) {
        Remove(*widget);
    }
}

void FrameButtonWidgets::Remove(Widget& widget) {
    widget.signals.DisconnectAll();
    m_layer->Remove(widget.widget.get());
}

void FrameButtonWidgets::Update(const std::vector<FrameButton>& buttons) {
    std::set<int> wanted;
    for (const FrameButton& button : buttons) {
        wanted.insert(button.id);
        auto found = m_widgets.find(button.id);
        if (found == m_widgets.end()) {
            auto widget = std::make_unique<Widget>();
            widget->owner = this;
            widget->button = button;
            widget->widget = RetainObject(AccessibleButtonWidget::Create(button.name, PointerInput::PassThrough));
            // The Widget itself is the handler's data: the unique_ptr keeps its address fixed, and
            // Remove disconnects the handler before erasure frees it.
            widget->signals.Connect(widget->widget.get(), "activate", +[](GtkWidget*, gpointer data) {
                auto* pressed = static_cast<Widget*>(data);
                pressed->owner->m_activate(pressed->button.id);
            }, widget.get());
            m_layer->Put(widget->widget.get(), button.rect, Coverage::SeeThrough);
            gtk_widget_show(widget->widget.get());
            m_widgets.emplace(button.id, std::move(widget));
            continue;
        }
        Widget& widget = *found->second;
        if (widget.button.name != button.name) {
            AccessibleButtonWidget::SetName(widget.widget.get(), button.name);
        }
        m_layer->Move(widget.widget.get(), button.rect);
        // Stored after the name comparison, so the next call compares against the name just set.
        widget.button = button;
    }
    // Any id missing from this call's list goes: old ids {1, 2, 3} with a new list of {2} leave
    // only 2.
    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        if (wanted.contains(it->first)) {
            ++it;
        } else {
            Remove(*it->second);
            it = m_widgets.erase(it);
        }
    }
}

}  // namespace platform::gtk
