#include "GtkSingleInstance.h"

#include <string>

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

namespace {
// A client that runs answers at once; one that does not within this time is hung (stopped,
// or its main loop blocked), and waiting longer only freezes the start the player asked for.
constexpr int kAnswerTimeoutMs = 2000;

// The object path GApplication exports for an application id.
std::string ObjectPath(const std::string& applicationId) {
    std::string path = "/" + applicationId;
    for (char& c : path) {
        if (c == '.') c = '/';
        if (c == '-') c = '_';
    }
    return path;
}
}  // namespace

GtkSingleInstance::Role GtkSingleInstance::Register() {
    // Before any window, and before the application registers (a hung copy would hold that up
    // for as long as the bus lets a call wait): the process's one session bus, which the
    // application then registers on and hands to the desktop's services.
    const GObjectPtr<GDBusConnection> bus = AdoptObject(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (bus) {
        switch (ActivateRunningClient(bus.get())) {
            case Answer::Answered: return Role::Secondary;
            case Answer::NoAnswer: return Role::PrimaryNotResponding;
            case Answer::NoClient: break;
        }
    }
    // Without a session bus the application registers as one of its own and says so not.
    g_autoptr(GError) error = nullptr;
    if (!g_application_register(G_APPLICATION(m_application.get()), nullptr, &error)) {
        g_log_structured("varnholt", G_LOG_LEVEL_WARNING, "MESSAGE",
                         "cannot register as the only instance (%s); running on its own",
                         error != nullptr ? error->message : "unknown error");
        return Role::Primary;
    }
    if (!g_application_get_is_remote(G_APPLICATION(m_application.get()))) {
        return Role::Primary;
    }
    // Another start took the name in the meantime: it runs, this one hands over.
    return bus && ActivateRunningClient(bus.get()) == Answer::NoAnswer ? Role::PrimaryNotResponding : Role::Secondary;
}

GtkSingleInstance::Answer GtkSingleInstance::ActivateRunningClient(GDBusConnection* bus) {
    // The bus itself says whether a client holds the name; only the client can hang.
    g_autoptr(GVariant) owner = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", VARNHOLT_APP_ID), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kAnswerTimeoutMs,
        nullptr, nullptr);
    if (owner == nullptr) {
        return Answer::NoClient;
    }
    gboolean hasOwner = FALSE;
    g_variant_get(owner, "(b)", &hasOwner);
    if (!hasOwner) {
        return Answer::NoClient;
    }
    // The window comes forward in the running client's main loop: its answer says the loop runs.
    GVariantBuilder platformData;
    g_variant_builder_init(&platformData, G_VARIANT_TYPE_VARDICT);
    if (const char* startupId = g_getenv("DESKTOP_STARTUP_ID")) {
        g_variant_builder_add(&platformData, "{sv}", "desktop-startup-id", g_variant_new_string(startupId));
    }
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus, VARNHOLT_APP_ID, ObjectPath(VARNHOLT_APP_ID).c_str(), "org.freedesktop.Application", "Activate",
        g_variant_new("(a{sv})", &platformData), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kAnswerTimeoutMs, nullptr,
        &error);
    if (reply != nullptr) {
        return Answer::Answered;
    }
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        return Answer::NoAnswer;
    }
    // It went away between the two questions: this start takes its place.
    return Answer::NoClient;
}

GDBusConnection* GtkSingleInstance::SessionBus() const {
    return g_application_get_dbus_connection(G_APPLICATION(m_application.get()));
}

void GtkSingleInstance::ReleaseName() {
    GDBusConnection* bus = SessionBus();
    if (bus == nullptr) {
        return;
    }
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
        g_variant_new("(s)", VARNHOLT_APP_ID), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
    if (reply == nullptr) {
        g_log_structured("varnholt", G_LOG_LEVEL_WARNING, "MESSAGE",
                         "cannot hand the instance over (%s); the next start may find this one",
                         error ? error->message : "unknown error");
    }
}

}  // namespace platform::gtk
