#include "GtkTrayIcon.h"

#include <gdk/gdkx.h>
#include <glib/gstdio.h>

#include <string>
#include <utility>

#include "../controls/GtkResources.h"

// An indicator whose XEmbed status icon (where no StatusNotifier host runs) is made and
// followed by its owner: the only way to give that icon a tooltip, to know whether a tray
// embeds it, and to keep it from being hidden and shown again.
extern "C" {
struct VarnholtTrayIndicator {
    AppIndicator parent;
    platform::gtk::GtkTrayIcon* owner;
};
struct VarnholtTrayIndicatorClass {
    AppIndicatorClass parentClass;
};
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"  // the macro is C
G_DEFINE_TYPE(VarnholtTrayIndicator, varnholt_tray_indicator, APP_INDICATOR_TYPE)
#pragma GCC diagnostic pop

namespace {
// The indicator may fall back while it is being constructed, before its owner could be set.
thread_local platform::gtk::GtkTrayIcon* g_constructingOwner = nullptr;

platform::gtk::GtkTrayIcon* OwnerOf(AppIndicator* indicator) {
    return reinterpret_cast<VarnholtTrayIndicator*>(indicator)->owner;
}
}  // namespace

static void varnholt_tray_indicator_init(VarnholtTrayIndicator* self) { self->owner = g_constructingOwner; }

static void varnholt_tray_indicator_class_init(VarnholtTrayIndicatorClass* klass) {
    AppIndicatorClass* indicatorClass = reinterpret_cast<AppIndicatorClass*>(klass);
    // The status icon is always our own; the indicator only holds it until unfallback.
    indicatorClass->fallback = +[](AppIndicator* indicator) -> GtkStatusIcon* {
        platform::gtk::GtkTrayIcon* owner = OwnerOf(indicator);
        return owner != nullptr ? owner->NewFallbackIcon() : nullptr;
    };
    indicatorClass->unfallback = +[](AppIndicator* indicator, GtkStatusIcon* icon) {
        if (platform::gtk::GtkTrayIcon* owner = OwnerOf(indicator)) {
            owner->OnFallbackIconDropped();
        }
        if (icon != nullptr) {
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            gtk_status_icon_set_visible(icon, FALSE);
            G_GNUC_END_IGNORE_DEPRECATIONS
            g_object_unref(icon);
        }
    };
}

namespace platform::gtk {

namespace {
constexpr const char* kIndicatorId = "varnholt-client";
constexpr const char* kIconName = "varnholt-client-tray";
constexpr const char* kCommandKey = "varnholt-command";

// The tray picture at the size the indicator's theme folder gets it.
GObjectPtr<GdkPixbuf> TrayPicture(GtkResources& resources, int iconId) {
    GdkPixbuf* icon = resources.Icon(iconId);
    if (icon == nullptr) {
        return nullptr;
    }
    return AdoptObject(gdk_pixbuf_scale_simple(icon, 48, 48, GDK_INTERP_BILINEAR));
}

// The indicator loads its icon from a theme folder; the icon lives in our resources, so it
// is written once to the user's cache.
std::string IconFolder(GdkPixbuf* picture) {
    GCharPtr folder(g_build_filename(g_get_user_cache_dir(), "varnholt", "icons", nullptr));
    g_mkdir_with_parents(folder.get(), 0700);
    GCharPtr file(g_strconcat(folder.get(), G_DIR_SEPARATOR_S, kIconName, ".png", nullptr));
    if (picture != nullptr) {
        gdk_pixbuf_save(picture, file.get(), "png", nullptr, nullptr);
    }
    return folder.get();
}

// Only an X11 desktop can have a tray that embeds windows.
bool HasXEmbedTrays() {
    GdkDisplay* display = gdk_display_get_default();
    return display != nullptr && GDK_IS_X11_DISPLAY(display);
}

// Trays (and our tests) tell the icon by its window class. The status icon's own way to
// name it makes its window again when it exists already, and GTK answers a tray embedding
// the first window meanwhile with a critical; so the class goes onto the window it has.
void NameIconWindow(GtkStatusIcon* icon) {
    GdkDisplay* display = gdk_display_get_default();
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    if (!HasXEmbedTrays()) {
        return;  // no XEmbed tray to show it
    }
    GdkWindow* window = gdk_x11_window_lookup_for_display(display, gtk_status_icon_get_x11_window_id(icon));
    if (window == nullptr) {
        return;
    }
    // Instance and class: the indicator's id, each with its terminating NUL.
    const std::string windowClass = std::string(kIndicatorId) + '\0' + kIndicatorId;
    gdk_property_change(window, gdk_atom_intern_static_string("WM_CLASS"), gdk_atom_intern_static_string("STRING"),
                        8, GDK_PROP_MODE_REPLACE, reinterpret_cast<const guchar*>(windowClass.c_str()),
                        static_cast<gint>(windowClass.size() + 1));
    G_GNUC_END_IGNORE_DEPRECATIONS
}

GObjectPtr<AppIndicator> NewIndicator(GtkTrayIcon* owner, const std::string& iconFolder) {
    g_constructingOwner = owner;
    auto* indicator = static_cast<AppIndicator*>(g_object_new(varnholt_tray_indicator_get_type(),
                                                              "id", kIndicatorId,
                                                              "category", "ApplicationStatus",
                                                              "icon-name", kIconName,
                                                              "icon-theme-path", iconFolder.c_str(),
                                                              nullptr));
    g_constructingOwner = nullptr;
    return AdoptObject(indicator);
}
}  // namespace

GtkTrayIcon::GtkTrayIcon(int id, const std::string& tooltip, const TrayMenu& menu, TrayEvents& events,
                         GtkResources& resources)
    : m_id(id), m_tooltip(tooltip), m_events(events), m_picture(TrayPicture(resources, id)) {
    m_indicator = NewIndicator(this, IconFolder(m_picture.get()));
    app_indicator_set_title(m_indicator.get(), tooltip.c_str());
    m_signals.Connect(m_indicator.get(), "connection-changed", +[](AppIndicator*, gboolean connected, gpointer self) {
        static_cast<GtkTrayIcon*>(self)->OnHostConnection(connected != FALSE);
    }, this);
    m_menu = RetainObject(gtk_menu_new());
    GtkWidget* firstItem = nullptr;
    for (const TrayMenuItem& item : menu) {
        GtkWidget* added = AddItem(item);
        firstItem = firstItem != nullptr ? firstItem : added;
    }
    m_signals.Connect(m_menu.get(), "show", +[](GtkWidget*, gpointer self) {
        static_cast<GtkTrayIcon*>(self)->m_itemPicked = false;
    }, this);
    // Emitted once the menu is done, after the activated item's own signal if there was one.
    m_signals.Connect(m_menu.get(), "selection-done", +[](GtkMenuShell*, gpointer self) {
        static_cast<GtkTrayIcon*>(self)->OnMenuDone();
    }, this);
    gtk_widget_show_all(m_menu.get());
    app_indicator_set_menu(m_indicator.get(), GTK_MENU(m_menu.get()));
    // Where the tray has no double click, its activate action (a middle click) can only aim
    // at an item of the menu: the first, which the player would pick for the window.
    if (firstItem != nullptr) {
        app_indicator_set_secondary_activate_target(m_indicator.get(), firstItem);
    }
    app_indicator_set_status(m_indicator.get(), APP_INDICATOR_STATUS_ACTIVE);
    // From here on a change is news to the core, which holds this icon now.
    m_shown = IsShown();
    m_constructed = true;
}

GtkTrayIcon::~GtkTrayIcon() { Retire(); }

void GtkTrayIcon::Retire() {
    if (m_retired) {
        return;
    }
    m_retired = true;
    m_signals.DisconnectAll();
    m_fallbackSignals.DisconnectAll();
    reinterpret_cast<VarnholtTrayIndicator*>(m_indicator.get())->owner = nullptr;
    if (m_fallbackIcon != nullptr) {
        // Nothing else hides it: the indicator's status no longer reaches our icon.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_status_icon_set_visible(m_fallbackIcon, FALSE);
        G_GNUC_END_IGNORE_DEPRECATIONS
        m_fallbackIcon = nullptr;
    }
    app_indicator_set_status(m_indicator.get(), APP_INDICATOR_STATUS_PASSIVE);
}

GtkWidget* GtkTrayIcon::AddItem(const TrayMenuItem& entry) {
    GtkWidget* item = gtk_menu_item_new_with_label(entry.text.c_str());
    gtk_widget_set_sensitive(item, entry.state == MenuItemState::Enabled);
    g_object_set_data(G_OBJECT(item), kCommandKey, GINT_TO_POINTER(entry.command));
    m_signals.Connect(item, "activate", +[](GtkMenuItem* menuItem, gpointer self) {
        const int picked = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(menuItem), kCommandKey));
        static_cast<GtkTrayIcon*>(self)->OnMenuItem(picked);
    }, this);
    gtk_menu_shell_append(GTK_MENU_SHELL(m_menu.get()), item);
    return item;
}

// The core may remove this icon in either report (a confirmed "退出"): it is then retired,
// and freed only once this callback is over.
void GtkTrayIcon::OnMenuItem(int command) {
    m_itemPicked = true;
    if (!m_retired) {
        m_events.OnTrayMenuCommand(m_id, command);
    }
}

void GtkTrayIcon::OnMenuDone() {
    if (std::exchange(m_itemPicked, false) || m_retired) {
        return;
    }
    m_events.OnTrayMenuDismissed(m_id);
}

bool GtkTrayIcon::IsShown() const {
    if (m_retired) {
        return false;
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const bool embedded = m_fallbackIcon != nullptr && gtk_status_icon_is_embedded(m_fallbackIcon);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return m_hostConnected || embedded;
}

GtkStatusIcon* GtkTrayIcon::NewFallbackIcon() {
    m_fallbackSignals.DisconnectAll();
    // The fallback is an XEmbed icon: a Wayland desktop has no such tray, and GTK answers
    // the attempt with a critical. Without it the window keeps its taskbar entry.
    if (!HasXEmbedTrays()) {
        return nullptr;
    }
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkStatusIcon* icon = gtk_status_icon_new_from_pixbuf(m_picture.get());
    gtk_status_icon_set_tooltip_text(icon, m_tooltip.c_str());
    gtk_status_icon_set_title(icon, m_tooltip.c_str());
    G_GNUC_END_IGNORE_DEPRECATIONS
    NameIconWindow(icon);
    m_fallbackIcon = icon;
    m_fallbackSignals.Connect(icon, "notify::embedded", +[](GtkStatusIcon*, GParamSpec*, gpointer self) {
        static_cast<GtkTrayIcon*>(self)->FollowShown();
    }, this);
    // The mouse as on the shell's tray: the right button's release opens the menu and a left
    // double click shows the window. The toolkit's own handling (the menu on a right press,
    // activate on a left press) never sees a click.
    m_fallbackSignals.Connect(icon, "button-press-event",
                              +[](GtkStatusIcon*, GdkEventButton* event, gpointer self) -> gboolean {
        if (event->type == GDK_2BUTTON_PRESS && event->button == GDK_BUTTON_PRIMARY) {
            static_cast<GtkTrayIcon*>(self)->OnLeftDoubleClick();
        }
        return TRUE;
    }, this);
    m_fallbackSignals.Connect(icon, "button-release-event",
                              +[](GtkStatusIcon* clicked, GdkEventButton* event, gpointer self) -> gboolean {
        if (event->button == GDK_BUTTON_SECONDARY) {
            static_cast<GtkTrayIcon*>(self)->PopUpMenu(clicked);
        }
        return TRUE;
    }, this);
    // What is left of these is the keyboard's way to the icon (the menu key, Enter): the menu,
    // which offers both choices.
    m_fallbackSignals.Connect(icon, "activate", +[](GtkStatusIcon* clicked, gpointer self) {
        static_cast<GtkTrayIcon*>(self)->PopUpMenu(clicked);
    }, this);
    m_fallbackSignals.Connect(icon, "popup-menu", +[](GtkStatusIcon* clicked, guint, guint, gpointer self) {
        static_cast<GtkTrayIcon*>(self)->PopUpMenu(clicked);
    }, this);
    FollowShown();
    return icon;
}

void GtkTrayIcon::OnFallbackIconDropped() {
    m_fallbackSignals.DisconnectAll();
    m_fallbackIcon = nullptr;
    FollowShown();
}

void GtkTrayIcon::PopUpMenu(GtkStatusIcon* icon) {
    if (m_retired) {
        return;
    }
    // Under the icon; no button is held any more, and the left one picks an item.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_menu_popup(GTK_MENU(m_menu.get()), nullptr, nullptr, gtk_status_icon_position_menu, icon, 1,
                   gtk_get_current_event_time());
    G_GNUC_END_IGNORE_DEPRECATIONS
}

void GtkTrayIcon::OnLeftDoubleClick() {
    if (!m_retired) {
        m_events.OnTrayActivated(m_id);
    }
}

void GtkTrayIcon::OnHostConnection(bool connected) {
    m_hostConnected = connected;
    FollowShown();
}

void GtkTrayIcon::FollowShown() {
    const bool shown = IsShown();
    if (m_retired || !m_constructed || shown == m_shown) {
        return;
    }
    m_shown = shown;
    m_events.OnTrayShownChanged();
}

}  // namespace platform::gtk
