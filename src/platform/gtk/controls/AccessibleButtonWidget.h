#pragma once

#include <gtk/gtk.h>

#include <string>

namespace platform::gtk {

// Whether a button takes the pointer itself or leaves it to the window under it (a button
// painted in a frame whose pointer the frame handles).
enum class PointerInput { Own, PassThrough };

// A push button as the keyboard and assistive technologies know it: it takes the focus
// (with Tab where its layer keeps it in the Tab order), Space and Enter emit "activate",
// assistive technologies see the role push button with its name and a "click" action, and
// it draws the client's focus mark while it has the visible focus. Its face is its owner's:
// a "draw" handler that returns FALSE paints under the mark.
class AccessibleButtonWidget {
public:
    static GtkWidget* Create(const std::string& name, PointerInput input);
    static void SetName(GtkWidget* button, const std::string& name);
    static bool Is(GtkWidget* widget);
};

}  // namespace platform::gtk
