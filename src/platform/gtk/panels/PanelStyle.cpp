/*
 * Styles GTK widgets as panels and draws the panels that are painted by hand. DressAsPanel builds
 * one CSS rule from the palette's colours and the caller's declarations, plus an optional hover
 * rule, and installs it on the widget's own style context. SetPanelFont and PanelLayout apply the
 * same panel font string to a label or to a Pango layout. DrawPanel renders the style's background
 * and frame over the whole allocation, then centres a PanelLayout inside it, so the widget should
 * be dressed first.
 */
#include "PanelStyle.h"

#include <string>

#include "PanelPalette.h"

namespace platform::gtk {

void DressAsPanel(GtkWidget* widget, std::string_view declarations, std::string_view hover) {
    // A provider of the widget's own context: its children keep the theme's look.
    const char* name = gtk_widget_class_get_css_name(GTK_WIDGET_GET_CLASS(widget));
    // A widget class without a CSS name falls back to the universal selector "*". The provider
    // sits on this widget's context alone, so the rule still reaches only this node.
    const std::string node = name != nullptr ? name : "*";
    // Example: a label (CSS name "label") given "padding: 4px;" yields "label { <palette> padding:
    // 4px; }". The separating space is added only when there are declarations.
    std::string css = node + " { " + PanelColoursCss() + (declarations.empty() ? "" : " ") + std::string(declarations) +
                      " }";
    if (!hover.empty()) {
        // The hover rule is a second selector on the same node, such as "label:hover { ... }", so
        // it overrides the base rule only while the pointer is over the widget.
        css += " " + node + ":hover { " + std::string(hover) + " }";
    }
    // AdoptObject takes the provider's creation reference, so it is released when this local goes
    // out of scope.
    const GObjectPtr<GtkCssProvider> style = AdoptObject(gtk_css_provider_new());
    // A length of -1 reads the CSS up to its terminating NUL.
    gtk_css_provider_load_from_data(style.get(), css.c_str(), -1, nullptr);
    // Application priority ranks above the theme's own providers, so these declarations win over
    // the theme for this widget.
    gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(style.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

void SetPanelFont(GtkLabel* label, int points) {
    // The description is parsed from PanelFont's string. The font attribute copies it, so the
    // local is freed by g_autoptr, and the attribute covers all of the label's text.
    g_autoptr(PangoFontDescription) font = pango_font_description_from_string(PanelFont(points).c_str());
    g_autoptr(PangoAttrList) attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_desc_new(font));
    gtk_label_set_attributes(label, attributes);
}

GObjectPtr<PangoLayout> PanelLayout(GtkWidget* widget, const char* words, int points) {
    // The layout uses the widget's Pango context, and its new reference is adopted so the caller
    // owns it.
    GObjectPtr<PangoLayout> layout = AdoptObject(gtk_widget_create_pango_layout(widget, words));
    g_autoptr(PangoFontDescription) font = pango_font_description_from_string(PanelFont(points).c_str());
    pango_layout_set_font_description(layout.get(), font);
    return layout;
}

void DrawPanel(GtkWidget* widget, cairo_t* cr, const char* words, int points) {
    GtkStyleContext* style = gtk_widget_get_style_context(widget);
    const double width = gtk_widget_get_allocated_width(widget);
    const double height = gtk_widget_get_allocated_height(widget);
    // Background and frame cover the whole allocation, starting at 0,0.
    gtk_render_background(style, cr, 0, 0, width, height);
    gtk_render_frame(style, cr, 0, 0, width, height);
    const GObjectPtr<PangoLayout> layout = PanelLayout(widget, words, points);
    int wordsWidth = 0;
    int wordsHeight = 0;
    pango_layout_get_pixel_size(layout.get(), &wordsWidth, &wordsHeight);
    // The offsets are kept as doubles: an 84 px box with 37 px of text puts the words at x = 23.5,
    // on the half pixel.
    gtk_render_layout(style, cr, (width - wordsWidth) / 2.0, (height - wordsHeight) / 2.0, layout.get());
}

}  // namespace platform::gtk
