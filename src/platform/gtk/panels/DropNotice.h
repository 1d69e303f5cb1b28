#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "../../Geometry.h"
#include "../../glib/GObjectPtr.h"
#include "../../glib/ScopedSource.h"

namespace platform::gtk {

class ControlLayer;

// A few lines over the foot of a view's page for a while, telling the player what a drop
// left out. It is drawn over the game and takes nothing from it: the pointer passes through
// to the page, it never takes the keys (a message box would, in the middle of play), and it
// goes by itself. Assistive technologies hear it as a notification.
class DropNotice {
public:
    explicit DropNotice(std::shared_ptr<ControlLayer> layer);
    ~DropNotice();
    DropNotice(const DropNotice&) = delete;
    DropNotice& operator=(const DropNotice&) = delete;

    // Shows the text at the foot of the view's place in the window, in place of what it showed.
    void Show(const std::string& text, const Rect& viewInWindow);

private:
    void Hide();

    std::shared_ptr<ControlLayer> m_layer;
    GObjectPtr<GtkWidget> m_label;
    ScopedSource m_hide;
};

}  // namespace platform::gtk
