/*
 * Defines a focusable drawing-area widget type and a matching accessible type that offers one
 * AtkAction. Space, Enter and that action all end in the widget's "activate" signal: the keys
 * through class key bindings, the action through an idle call to gtk_widget_activate. The class
 * draw handler paints a focus line after any draw handlers the owner connects. Create makes each
 * instance with its pointer mode and accessible name.
 */
#include "AccessibleButtonWidget.h"

#include <gtk/gtk-a11y.h>

namespace {

// The artwork's gold, as its frame lines and labels have it.
constexpr double kMarkRed = 232 / 255.0;
constexpr double kMarkGreen = 188 / 255.0;
constexpr double kMarkBlue = 104 / 255.0;

// The instance and class structs add nothing to their parents; GObject needs them only to register
// the two types.
struct VarnholtAccessibleButton {
    GtkDrawingArea parent;
};
struct VarnholtAccessibleButtonClass {
    GtkDrawingAreaClass parent_class;
};

struct VarnholtAccessibleButtonAccessible {
    GtkWidgetAccessible parent;
};
struct VarnholtAccessibleButtonAccessibleClass {
    GtkWidgetAccessibleClass parent_class;
};

// Assistive technologies ask over D-Bus and wait for the answer: the button acts once that
// call is over, so a question it asks (a message box) never holds the caller.
gboolean DoAction(AtkAction* action, gint index) {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(action));
    // Only action 0 exists, and an insensitive button refuses it, so a disabled button cannot be
    // clicked through assistive technology either.
    if (index != 0 || widget == nullptr || !gtk_widget_is_sensitive(widget)) {
        return FALSE;
    }
    // The idle source holds its own reference to the widget, released by g_object_unref when the
    // source goes, so a widget destroyed in the meantime is still valid when the call runs.
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        +[](gpointer data) -> gboolean {
            gtk_widget_activate(GTK_WIDGET(data));
            return G_SOURCE_REMOVE;
        },
        g_object_ref(widget), g_object_unref);
    return TRUE;
}

gint CountActions(AtkAction*) { return 1; }

const gchar* ActionName(AtkAction*, gint index) { return index == 0 ? "click" : nullptr; }

void InitAction(AtkActionIface* iface) {
    iface->do_action = DoAction;
    iface->get_n_actions = CountActions;
    iface->get_name = ActionName;
}

// Installed as the class draw handler, which runs after handlers connected the usual way;
// returning FALSE in both cases lets the emission go on.
gboolean DrawFocusMark(GtkWidget* widget, cairo_t* cr) {
    if (!gtk_widget_has_visible_focus(widget)) {
        return FALSE;
    }
    // One thin line just inside the button's edge.
    const double width = gtk_widget_get_allocated_width(widget);
    const double height = gtk_widget_get_allocated_height(widget);
    cairo_save(cr);
    cairo_set_source_rgba(cr, kMarkRed, kMarkGreen, kMarkBlue, 0.9);
    cairo_set_line_width(cr, 1.0);
    // The half-pixel offsets put the one-pixel line on whole pixels: a 20×10 button gets a
    // rectangle from 0.5 to 19.5 across, which strokes pixel columns 0 to 19.
    cairo_rectangle(cr, 0.5, 0.5, width - 1.0, height - 1.0);
    cairo_stroke(cr);
    cairo_restore(cr);
    return FALSE;
}

}  // namespace

// GObject's type macros cast the C way.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
G_DEFINE_TYPE_WITH_CODE(VarnholtAccessibleButtonAccessible, varnholt_accessible_button_accessible,
                        GTK_TYPE_WIDGET_ACCESSIBLE, G_IMPLEMENT_INTERFACE(ATK_TYPE_ACTION, InitAction))

static void varnholt_accessible_button_accessible_class_init(VarnholtAccessibleButtonAccessibleClass*) {}
static void varnholt_accessible_button_accessible_init(VarnholtAccessibleButtonAccessible*) {}

G_DEFINE_TYPE(VarnholtAccessibleButton, varnholt_accessible_button, GTK_TYPE_DRAWING_AREA)
#pragma GCC diagnostic pop

static void varnholt_accessible_button_class_init(VarnholtAccessibleButtonClass* klass) {
    GtkWidgetClass* widgetClass = GTK_WIDGET_CLASS(klass);
    widgetClass->draw = DrawFocusMark;
    // gtk_widget_activate emits this signal, and G_SIGNAL_ACTION lets the key bindings below emit
    // it by name.
    widgetClass->activate_signal =
        g_signal_new("activate", G_TYPE_FROM_CLASS(klass), static_cast<GSignalFlags>(G_SIGNAL_RUN_FIRST | G_SIGNAL_ACTION),
                     0, nullptr, nullptr, nullptr, G_TYPE_NONE, 0);
    GtkBindingSet* bindings = gtk_binding_set_by_class(klass);
    for (const guint key : {GDK_KEY_space, GDK_KEY_KP_Space, GDK_KEY_Return, GDK_KEY_KP_Enter, GDK_KEY_ISO_Enter}) {
        gtk_binding_entry_add_signal(bindings, key, static_cast<GdkModifierType>(0), "activate", 0);
    }
    // The accessible object GTK creates for each button is the type above that carries the click
    // action.
    gtk_widget_class_set_accessible_type(widgetClass, varnholt_accessible_button_accessible_get_type());
    gtk_widget_class_set_accessible_role(widgetClass, ATK_ROLE_PUSH_BUTTON);
}

static void varnholt_accessible_button_init(VarnholtAccessibleButton* button) {
    // Without this the button never takes the keyboard focus, and Space and Enter never reach its
    // bindings.
    gtk_widget_set_can_focus(GTK_WIDGET(button), TRUE);
}

namespace platform::gtk {

GtkWidget* AccessibleButtonWidget::Create(const std::string& name, PointerInput input) {
    GtkWidget* button = GTK_WIDGET(g_object_new(varnholt_accessible_button_get_type(), nullptr));
    // Without a window of its own the button is only drawn on its parent's, which gets the pointer.
    gtk_widget_set_has_window(button, input == PointerInput::Own ? TRUE : FALSE);
    SetName(button, name);
    return button;
}

void AccessibleButtonWidget::SetName(GtkWidget* button, const std::string& name) {
    atk_object_set_name(gtk_widget_get_accessible(button), name.c_str());
}

bool AccessibleButtonWidget::Is(GtkWidget* widget) {
    return widget != nullptr && G_TYPE_CHECK_INSTANCE_TYPE(widget, varnholt_accessible_button_get_type());
}

}  // namespace platform::gtk
