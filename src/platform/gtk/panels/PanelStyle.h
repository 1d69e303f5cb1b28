#pragma once

#include <gtk/gtk.h>

#include <string_view>

#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

// Every panel over the page is a widget dressed here, whose box, border and words GTK draws
// from its style: a label or a button draws itself, a panel drawn by hand goes through
// DrawPanel. Their colours come from PanelPalette.h.

// Gives the widget the panel's dark box, thin border and words' colour. `declarations` are its
// kind's own (the room around a notice's words, a button's shape), `hover` those while the
// pointer is over it.
void DressAsPanel(GtkWidget* widget, std::string_view declarations = {}, std::string_view hover = {});

// A label's words in the panels' fonts at this size.
void SetPanelFont(GtkLabel* label, int points);

// The words laid out for the widget in the panels' fonts at this size, for one that draws them.
GObjectPtr<PangoLayout> PanelLayout(GtkWidget* widget, const char* words, int points);

// Draws a dressed widget's box over all of it, its words centred in it, to the half pixel.
void DrawPanel(GtkWidget* widget, cairo_t* cr, const char* words, int points);

}  // namespace platform::gtk
