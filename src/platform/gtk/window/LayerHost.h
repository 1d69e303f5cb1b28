#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "../../Geometry.h"

namespace platform::gtk {

class ControlLayer;
class GtkOverlayLayer;
class WebSession;

// What a layer laid over a toplevel (the control panel over the launcher) needs of the window
// under it: its native window and place, the controls it shares, the web session its views
// join, and a word when the layer goes.
class LayerHost {
public:
    virtual GtkWindow* NativeWindow() const = 0;
    virtual Rect GetWindowRect() const = 0;
    virtual const std::shared_ptr<ControlLayer>& Controls() const = 0;
    virtual WebSession& Session() = 0;
    virtual void ForgetOverlay(GtkOverlayLayer* layer) = 0;

protected:
    ~LayerHost() = default;
};

}  // namespace platform::gtk
