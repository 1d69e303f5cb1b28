#include "GtkTrayIcon.h"

#include <glib/gstdio.h>

#include <utility>

#include "GtkResources.h"

// An indicator that tells its icon when it falls back to an XEmbed status icon (no
// StatusNotifier host) and when it drops it again: the only way to give that status icon a
// tooltip and to know whether a tray embeds it.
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
    indicatorClass->fallback = +[](AppIndicator* indicator) -> GtkStatusIcon* {
        auto* parent = reinterpret_cast<AppIndicatorClass*>(varnholt_tray_indicator_parent_class);
        GtkStatusIcon* icon = parent->fallback != nullptr ? parent->fallback(indicator) : nullptr;
        if (icon != nullptr) {
            // The indicator's own middle-click handler takes the status icon for a widget: a
            // Gtk-CRITICAL on every middle click, and the click is lost. The icon handles it.
            g_signal_handlers_block_matched(icon, static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_DATA),
                                            g_signal_lookup("button-release-event", GTK_TYPE_STATUS_ICON), 0, nullptr,
                                            nullptr, indicator);
        }
        if (platform::gtk::GtkTrayIcon* owner = OwnerOf(indicator)) {
            owner->OnFallbackIcon(icon);
        }
        return icon;
    };
    indicatorClass->unfallback = +[](AppIndicator* indicator, GtkStatusIcon* icon) {
        if (platform::gtk::GtkTrayIcon* owner = OwnerOf(indicator)) {
            owner->OnFallbackIcon(nullptr);
        }
        auto* parent = reinterpret_cast<AppIndicatorClass*>(varnholt_tray_indicator_parent_class);
        if (parent->unfallback != nullptr) {
            parent->unfallback(indicator, icon);
        }
    };
}

namespace platform::gtk {

namespace {
constexpr const char* kIconName = "varnholt-client-tray";
constexpr const char* kCommandKey = "varnholt-command";

// The indicator loads its icon from a theme folder; the icon lives in our resources, so it
// is written once to the user's cache.
std::string IconFolder(GtkResources& resources, int iconId) {
    GCharPtr folder(g_build_filename(g_get_user_cache_dir(), "varnholt", "icons", nullptr));
    g_mkdir_with_parents(folder.get(), 0700);
    GCharPtr file(g_strconcat(folder.get(), G_DIR_SEPARATOR_S, kIconName, ".png", nullptr));
    if (GdkPixbuf* icon = resources.Icon(iconId)) {
        GObjectPtr<GdkPixbuf> scaled = AdoptObject(gdk_pixbuf_scale_simple(icon, 48, 48, GDK_INTERP_BILINEAR));
        if (scaled) {
            gdk_pixbuf_save(scaled.get(), file.get(), "png", nullptr, nullptr);
        }
    }
    return folder.get();
}

GObjectPtr<AppIndicator> NewIndicator(GtkTrayIcon* owner, const std::string& iconFolder) {
    g_constructingOwner = owner;
    auto* indicator = static_cast<AppIndicator*>(g_object_new(varnholt_tray_indicator_get_type(),
                                                              "id", "varnholt-client",
                                                              "category", "ApplicationStatus",
                                                              "icon-name", kIconName,
                                                              "icon-theme-path", iconFolder.c_str(),
                                                              nullptr));
    g_constructingOwner = nullptr;
    return AdoptObject(indicator);
}
}  // namespace

GtkTrayIcon::GtkTrayIcon(int id, const std::string& tooltip, TrayEvents& events, GtkResources& resources)
    : m_id(id), m_tooltip(tooltip), m_events(events) {
    m_indicator = NewIndicator(this, IconFolder(resources, id));
    app_indicator_set_title(m_indicator.get(), tooltip.c_str());
    m_signals.Connect(m_indicator.get(), "connection-changed", +[](AppIndicator*, gboolean connected, gpointer self) {
        static_cast<GtkTrayIcon*>(self)->OnHostConnection(connected != FALSE);
    }, this);
    m_menu = RetainObject(gtk_menu_new());
    GtkWidget* show = AddItem("显示", kShowCommand);
    AddItem("退出", kExitCommand);
    m_signals.Connect(m_menu.get(), "show", +[](GtkWidget*, gpointer self) {
        static_cast<GtkTrayIcon*>(self)->m_itemPicked = false;
    }, this);
    // Emitted once the menu is done, after the activated item's own signal if there was one.
    m_signals.Connect(m_menu.get(), "selection-done", +[](GtkMenuShell*, gpointer self) {
        static_cast<GtkTrayIcon*>(self)->OnMenuDone();
    }, this);
    gtk_widget_show_all(m_menu.get());
    app_indicator_set_menu(m_indicator.get(), GTK_MENU(m_menu.get()));
    // Where the tray has no double-click, its activate action (middle click) shows the window.
    app_indicator_set_secondary_activate_target(m_indicator.get(), show);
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
    m_fallbackIcon = nullptr;
    app_indicator_set_status(m_indicator.get(), APP_INDICATOR_STATUS_PASSIVE);
}

GtkWidget* GtkTrayIcon::AddItem(const char* label, int command) {
    GtkWidget* item = gtk_menu_item_new_with_label(label);
    g_object_set_data(G_OBJECT(item), kCommandKey, GINT_TO_POINTER(command));
    m_signals.Connect(item, "activate", +[](GtkMenuItem* menuItem, gpointer self) {
        const int picked = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(menuItem), kCommandKey));
        static_cast<GtkTrayIcon*>(self)->OnMenuItem(picked);
    }, this);
    gtk_menu_shell_append(GTK_MENU_SHELL(m_menu.get()), item);
    return item;
}

void GtkTrayIcon::OnMenuItem(int command) {
    m_itemPicked = true;
    ReportMenuResult(command);
}

void GtkTrayIcon::OnMenuDone() {
    if (m_itemPicked) {
        m_itemPicked = false;
        return;
    }
    ReportMenuResult(0);
}

void GtkTrayIcon::ReportMenuResult(int command) {
    if (m_retired) {
        return;
    }
    m_pendingChoice = command;
    // The core may remove this icon in here (a confirmed "退出"): it is then retired, and
    // freed only once this callback is over.
    m_events.OnTrayNotify(m_id, WM_RBUTTONUP);
    m_pendingChoice.reset();
}

std::optional<int> GtkTrayIcon::TakePendingChoice() {
    return std::exchange(m_pendingChoice, std::nullopt);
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

void GtkTrayIcon::OnFallbackIcon(GtkStatusIcon* icon) {
    m_fallbackSignals.DisconnectAll();
    m_fallbackIcon = icon;
    if (icon != nullptr) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        // The indicator gives its status icon no tooltip of its own.
        gtk_status_icon_set_tooltip_text(icon, m_tooltip.c_str());
        gtk_status_icon_set_title(icon, m_tooltip.c_str());
        G_GNUC_END_IGNORE_DEPRECATIONS
        m_fallbackSignals.Connect(icon, "notify::embedded", +[](GtkStatusIcon*, GParamSpec*, gpointer self) {
            static_cast<GtkTrayIcon*>(self)->FollowShown();
        }, this);
        m_fallbackSignals.Connect(icon, "button-release-event",
                                  +[](GtkStatusIcon*, GdkEventButton* event, gpointer self) -> gboolean {
            if (event->button != GDK_BUTTON_MIDDLE) {
                return FALSE;
            }
            static_cast<GtkTrayIcon*>(self)->OnActivateAction();
            return TRUE;
        }, this);
    }
    FollowShown();
}

void GtkTrayIcon::OnActivateAction() {
    if (!m_retired) {
        m_events.OnTrayNotify(m_id, WM_LBUTTONDBLCLK);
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
