#pragma once

#include <gtk/gtk.h>

#include "../../Window.h"

namespace platform::gtk {

// What a toplevel's parts (its native signals, the pointer over its painted frame) need of the
// window they serve: its native window, its place, its frame and what its signals hand it.
// The window is theirs to serve, not to know.
class FramedWindow {
public:
    virtual GtkWindow* NativeWindow() const = 0;
    virtual std::string GetTitle() const = 0;
    virtual Rect GetWindowRect() const = 0;
    virtual bool IsMaximized() const = 0;
    virtual void ShowWindow(ShowCommand command) = 0;
    virtual void RepaintFrame() = 0;
    virtual void ShowSystemMenu(Point windowPoint) = 0;
    // Whether an event happened on the window itself, not on one of its controls.
    virtual bool IsOwnEvent(GdkWindow* eventWindow) const = 0;
    virtual void ApplyShape() = 0;
    virtual gboolean OnDraw(cairo_t* cr) = 0;
    virtual gboolean OnKeyPress(const GdkEventKey& event) = 0;
    virtual void OnConfigure(const GdkEventConfigure& event) = 0;
    virtual void OnMapped() = 0;

protected:
    ~FramedWindow() = default;
};

}  // namespace platform::gtk
