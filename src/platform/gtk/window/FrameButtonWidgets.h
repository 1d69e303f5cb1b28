#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "../../Window.h"
#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

class ControlLayer;

// The buttons a skinned window's frame paints, as widgets that take the focus and that
// assistive technologies see: see-through, over the painted faces, leaving the pointer to
// the frame, and outside the Tab order of the page under them.
class FrameButtonWidgets {
public:
    using Activate = std::function<void(int id)>;
    FrameButtonWidgets(std::shared_ptr<ControlLayer> layer, Activate activate);
    ~FrameButtonWidgets();
    FrameButtonWidgets(const FrameButtonWidgets&) = delete;
    FrameButtonWidgets& operator=(const FrameButtonWidgets&) = delete;

    // Makes the widgets match the buttons: new ones added, moved and renamed ones updated,
    // gone ones removed.
    void Update(const std::vector<FrameButton>& buttons);
    bool Holds(const GtkWidget* widget) const;
    // As the caption shows them.
    std::vector<GtkWidget*> LeftToRight() const;

private:
    struct Widget {
        FrameButtonWidgets* owner = nullptr;
        FrameButton button;
        GObjectPtr<GtkWidget> widget;
        SignalConnections signals;
    };
    void Remove(Widget& widget);

    std::shared_ptr<ControlLayer> m_layer;
    Activate m_activate;
    std::map<int, std::unique_ptr<Widget>> m_widgets;
};

}  // namespace platform::gtk
