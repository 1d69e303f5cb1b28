/*
 * Builds an image push button on an accessible button widget placed in a shared ControlLayer.
 * Drawing picks the normal or the pressed face, at double resolution when the window's scale
 * allows it. A primary press marks the button held. A release inside it, or the widget's
 * "activate" signal from Space, Enter or an accessibility action, reports the button's id through
 * OnCommand. The destructor disconnects the handlers before taking the widget out of the layer.
 */
#include "GtkImageButton.h"

#include "AccessibleButtonWidget.h"
#include "CairoImages.h"
#include "ControlLayer.h"

namespace platform::gtk {

GtkImageButton::GtkImageButton(std::shared_ptr<ControlLayer> layer, WindowEvents& events, int id, const Image& normal,
                               const Image& pressed, const std::string& accessibleName)
    : m_area(RetainObject(AccessibleButtonWidget::Create(accessibleName, PointerInput::Own))),
      m_layer(std::move(layer)),
      m_events(events),
      m_id(id),
      m_normal(cairo::CairoSurfaceCache::Convert(normal)),
      m_pressed(cairo::CairoSurfaceCache::Convert(pressed)),
      m_normalFine(DoubleResolutionSurface(normal)),
      m_pressedFine(DoubleResolutionSurface(pressed)) {
    GtkWidget* area = m_area.get();
    // A drawing area gets no button events unless it asks for them, so without this mask the press
    // and release handlers never run.
    gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK);
    m_signals.Connect(area, "draw", +[](GtkWidget*, cairo_t* cr, gpointer self) -> gboolean {
        return static_cast<GtkImageButton*>(self)->OnDraw(cr);
    }, this);
    m_signals.Connect(area, "button-press-event", +[](GtkWidget*, GdkEventButton* event, gpointer self) -> gboolean {
        return static_cast<GtkImageButton*>(self)->OnPress(event);
    }, this);
    m_signals.Connect(area, "button-release-event", +[](GtkWidget*, GdkEventButton* event, gpointer self) -> gboolean {
        return static_cast<GtkImageButton*>(self)->OnRelease(event);
    }, this);
    m_signals.Connect(area, "activate", +[](GtkWidget*, gpointer self) {
        auto* button = static_cast<GtkImageButton*>(self);
        button->m_events.OnCommand(button->m_id);  // may run a nested loop (a message box), like a click
    }, this);
    // The hand cursor goes on the button's own GDK window, which exists because Create was given
    // PointerInput::Own.
    m_signals.Connect(area, "realize", +[](GtkWidget* widget, gpointer) {
        GdkCursor* hand = gdk_cursor_new_from_name(gtk_widget_get_display(widget), "pointer");
        gdk_window_set_cursor(gtk_widget_get_window(widget), hand);
        if (hand != nullptr) {
            g_object_unref(hand);
        }
    }, this);
    // m_rect still holds its default value here; MoveWindow gives the button its place.
    m_layer->Put(area, m_rect);
    gtk_widget_show(area);
}

GtkImageButton::~GtkImageButton() {
    m_signals.DisconnectAll();
    m_layer->Remove(m_area.get());
}

void GtkImageButton::MoveWindow(const Rect& rectInWindow) {
    m_rect = rectInWindow;
    m_layer->Move(m_area.get(), rectInWindow);
}

void GtkImageButton::SetSize(Size size) { MoveWindow(Rect::FromPointSize(m_rect.TopLeft(), size)); }

gboolean GtkImageButton::OnDraw(cairo_t* cr) {
    // A face that failed to load draws nothing; the button still works.
    const bool fine = gtk_widget_get_scale_factor(m_area.get()) >= 2 && m_normalFine && m_pressedFine;
    cairo_surface_t* face = fine ? (m_held ? m_pressedFine : m_normalFine).get() : (m_held ? m_pressed : m_normal).get();
    if (face != nullptr) {
        cairo_set_source_surface(cr, face, 0, 0);
        cairo_paint(cr);
    }
    return FALSE;  // the focus mark goes over the face
}

gboolean GtkImageButton::OnPress(GdkEventButton* event) {
    // Double and triple clicks arrive as other event types; they and the other mouse buttons are
    // ignored but still claimed with TRUE.
    if (event->type != GDK_BUTTON_PRESS || event->button != GDK_BUTTON_PRIMARY) {
        return TRUE;
    }
    m_held = true;
    gtk_widget_queue_draw(m_area.get());
    return TRUE;
}

gboolean GtkImageButton::OnRelease(GdkEventButton* event) {
    if (event->button != GDK_BUTTON_PRIMARY || !m_held) {
        return TRUE;
    }
    m_held = false;
    gtk_widget_queue_draw(m_area.get());
    // Event coordinates are relative to the button, so a release dragged off its rectangle clears
    // the held face without a click.
    const bool inside = event->x >= 0 && event->y >= 0 && event->x < m_rect.Width() && event->y < m_rect.Height();
    if (inside) {
        m_events.OnCommand(m_id);  // may run a nested loop (a message box); we are done with the event
    }
    return TRUE;
}

}  // namespace platform::gtk
