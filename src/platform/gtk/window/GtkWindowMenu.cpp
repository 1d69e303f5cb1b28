/*
 * Builds and shows the client-side window menu. Each Popup discards the previous menu, creates six
 * items with a separator before Close, enables each from the window state, and pops the menu up at
 * the pointer. Each item carries its command as object data, so one callback serves all items and
 * hands the command to the pick handler. Discard, which the destructor also runs, drops the signal
 * connections before it destroys the menu widget.
 */
#include "GtkWindowMenu.h"

#include <glib/gi18n-lib.h>

namespace platform::gtk {

namespace {
constexpr const char* kCommandKey = "varnholt-system-command";

struct Entry {
    const char* text;
    SystemCommand command;
    bool enabled;
};
}  // namespace

GtkWindowMenu::GtkWindowMenu(GtkWindow* window, PickHandler onPick) : m_window(window), m_onPick(std::move(onPick)) {}

GtkWindowMenu::~GtkWindowMenu() { Discard(); }

void GtkWindowMenu::Discard() {
    if (!m_menu) {
        return;
    }
    m_signals.DisconnectAll();
    gtk_widget_destroy(m_menu.get());
    m_menu.reset();
}

void GtkWindowMenu::Popup(const GdkEvent* trigger, const WindowMenuState& state) {
    // Built afresh each time: what is enabled follows the window's state.
    Discard();
    // Example: a maximized, resizable window enables only Restore, Minimize and Close; a restored
    // window that is not resizable enables only Move and Close.
    const bool restored = !state.maximized;
    const Entry entries[] = {
        {_("Restore"), SystemCommand::Restore, state.maximized},
        {_("Move"), SystemCommand::Move, restored},
        {_("Size"), SystemCommand::Size, restored && state.resizable},
        {_("Minimize"), SystemCommand::Minimize, state.resizable},
        {_("Maximize"), SystemCommand::Maximize, restored && state.resizable},
        {_("Close"), SystemCommand::Close, true},
    };
    m_menu = RetainObject(gtk_menu_new());
    GtkWidget* menu = m_menu.get();
    for (const Entry& entry : entries) {
        if (entry.command == SystemCommand::Close) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
        }
        GtkWidget* item = gtk_menu_item_new_with_label(entry.text);
        gtk_widget_set_sensitive(item, entry.enabled ? TRUE : FALSE);
        // The enum's int value is packed into the pointer-sized data slot, and the callback
        // unpacks it the same way.
        g_object_set_data(G_OBJECT(item), kCommandKey, GINT_TO_POINTER(static_cast<int>(entry.command)));
        m_signals.Connect(item, "activate", +[](GtkMenuItem* picked, gpointer self) {
            const auto command =
                static_cast<SystemCommand>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(picked), kCommandKey)));
            static_cast<GtkWindowMenu*>(self)->m_onPick(command);
        }, this);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    gtk_widget_show_all(menu);
    gtk_menu_attach_to_widget(GTK_MENU(menu), GTK_WIDGET(m_window), nullptr);
    // A null trigger makes GTK use the event currently being handled.
    gtk_menu_popup_at_pointer(GTK_MENU(menu), trigger);
}

}  // namespace platform::gtk
