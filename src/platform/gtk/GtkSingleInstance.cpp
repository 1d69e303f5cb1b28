#include "GtkSingleInstance.h"

#include "varnholt_app_id.h"

namespace platform::gtk {

GtkSingleInstance::GtkSingleInstance()
    : m_application(AdoptObject(gtk_application_new(VARNHOLT_APP_ID, G_APPLICATION_DEFAULT_FLAGS))) {
    m_signals.Connect(m_application.get(), "activate", +[](GApplication*, gpointer self) {
        auto* instance = static_cast<GtkSingleInstance*>(self);
        if (instance->m_onActivate) {
            instance->m_onActivate();
        }
    }, this);
}

GtkSingleInstance::~GtkSingleInstance() { m_signals.DisconnectAll(); }

GtkSingleInstance::Role GtkSingleInstance::Register() {
    GError* rawError = nullptr;
    // Without a session bus the application registers as one of its own and says so not.
    if (!g_application_register(G_APPLICATION(m_application.get()), nullptr, &rawError)) {
        GErrorPtr error(rawError);
        g_log_structured("varnholt", G_LOG_LEVEL_WARNING, "MESSAGE",
                         "cannot register as the only instance (%s); running on its own",
                         error ? error->message : "unknown error");
        return Role::Primary;
    }
    return g_application_get_is_remote(G_APPLICATION(m_application.get())) ? Role::Secondary : Role::Primary;
}

void GtkSingleInstance::ActivatePrimary() {
    g_application_activate(G_APPLICATION(m_application.get()));
    if (GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(m_application.get()))) {
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
    }
}

void GtkSingleInstance::ReleaseName() {
    GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(m_application.get()));
    if (bus == nullptr) {
        return;
    }
    GError* rawError = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ReleaseName",
                                                  g_variant_new("(s)", VARNHOLT_APP_ID), G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &rawError);
    GErrorPtr error(rawError);
    if (reply != nullptr) {
        g_variant_unref(reply);
    } else {
        g_log_structured("varnholt", G_LOG_LEVEL_WARNING, "MESSAGE",
                         "cannot hand the instance over (%s); the next start may find this one",
                         error ? error->message : "unknown error");
    }
}

}  // namespace platform::gtk
