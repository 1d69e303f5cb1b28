#include "GtkSingleInstance.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <pthread.h>

#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "varnholt_app_id.h"

namespace platform::gtk {

namespace {
// A client that runs answers at once; one that does not within this time is hung (stopped,
// or its main loop blocked), and waiting longer only freezes the start the player asked for.
constexpr int kAnswerTimeoutMs = 2000;
// The bus daemon itself answers at once; this bounds a daemon that does not.
constexpr int kBusTimeoutMs = 5000;

// The reply to RequestName when another connection holds the name and this one did not queue.
constexpr guint32 kNameExists = 3;
constexpr guint32 kDoNotQueue = 4;

// What a second start calls: the desktop's interface for launching an application.
constexpr const char* kInterfaceXml =
    "<node><interface name='org.freedesktop.Application'>"
    "<method name='Activate'><arg type='a{sv}' name='platform-data' direction='in'/></method>"
    "</interface></node>";

// The object path desktop applications serve their interface at, from the application id.
std::string ObjectPath(const std::string& applicationId) {
    std::string path = "/" + applicationId;
    for (char& c : path) {
        if (c == '.') c = '/';
        if (c == '-') c = '_';
    }
    return path;
}

void Warn(const char* what, const GError* error) {
    g_log_structured("varnholt", G_LOG_LEVEL_WARNING, "MESSAGE", "%s (%s); running on its own", what,
                     error != nullptr ? error->message : "unknown error");
}

using NodeInfoPtr = std::unique_ptr<GDBusNodeInfo, decltype(&g_dbus_node_info_unref)>;
}  // namespace

GtkSingleInstance::GtkSingleInstance() {
    try {
        m_asking = std::thread([this] { Ask(); });
    } catch (const std::system_error&) {
        Ask();  // no thread to spare: asked here, as before GTK started
    }
}

GtkSingleInstance::~GtkSingleInstance() {
    if (m_asking.joinable()) {
        m_asking.join();
    }
    if (m_registration != 0) {
        g_dbus_connection_unregister_object(m_bus.get(), m_registration);
    }
}

GtkSingleInstance::Role GtkSingleInstance::Register() {
    if (m_asking.joinable()) {
        m_asking.join();
    }
    return m_role;
}

void GtkSingleInstance::Ask() noexcept {
    pthread_setname_np(pthread_self(), "bus-claim");
    GError* rawError = nullptr;
    m_bus = AdoptObject(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &rawError));
    GErrorPtr error(rawError);
    // Without a session bus nothing could tell two starts apart: this one runs on its own.
    if (!m_bus) {
        return;
    }
    switch (ActivateRunningClient()) {
        case Answer::Answered: m_role = Role::Secondary; return;
        case Answer::NoAnswer: m_role = Role::PrimaryNotResponding; return;
        case Answer::NoClient: break;
    }
    m_role = Claim();
}

GtkSingleInstance::Role GtkSingleInstance::Claim() {
    // Served before the name is claimed. Calls come to the main loop: this thread has no
    // context of its own, so the process's default one is its context.
    GError* rawError = nullptr;
    const NodeInfoPtr node(g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr), g_dbus_node_info_unref);
    static const GDBusInterfaceVTable vtable = {&GtkSingleInstance::OnMethodCall, nullptr, nullptr, {}};
    m_registration = g_dbus_connection_register_object(m_bus.get(), ObjectPath(VARNHOLT_APP_ID).c_str(),
                                                       node->interfaces[0], &vtable, this, nullptr, &rawError);
    GErrorPtr registerError(rawError);
    if (m_registration == 0) {
        Warn("cannot register as the only instance", registerError.get());
        return Role::Primary;
    }
    rawError = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(m_bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "RequestName",
                                                  g_variant_new("(su)", VARNHOLT_APP_ID, kDoNotQueue),
                                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs,
                                                  nullptr, &rawError);
    GErrorPtr requestError(rawError);
    if (reply == nullptr) {
        Warn("cannot register as the only instance", requestError.get());
        return Role::Primary;
    }
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    if (result != kNameExists) {
        m_ownsName = true;
        return Role::Primary;
    }
    // Another start took the name in the meantime: it runs, this one hands over.
    g_dbus_connection_unregister_object(m_bus.get(), std::exchange(m_registration, 0));
    return ActivateRunningClient() == Answer::NoAnswer ? Role::PrimaryNotResponding : Role::Secondary;
}

GtkSingleInstance::Answer GtkSingleInstance::ActivateRunningClient() {
    // The bus itself says whether a client holds the name; only the client can hang.
    GError* rawError = nullptr;
    GVariant* owner = g_dbus_connection_call_sync(m_bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", VARNHOLT_APP_ID), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kAnswerTimeoutMs, nullptr, &rawError);
    GErrorPtr ownerError(rawError);
    if (owner == nullptr) {
        return Answer::NoClient;
    }
    gboolean hasOwner = FALSE;
    g_variant_get(owner, "(b)", &hasOwner);
    g_variant_unref(owner);
    if (!hasOwner) {
        return Answer::NoClient;
    }
    // The window comes forward in the running client's main loop: its answer says the loop runs.
    GVariantBuilder platformData;
    g_variant_builder_init(&platformData, G_VARIANT_TYPE_VARDICT);
    if (const char* startupId = g_getenv("DESKTOP_STARTUP_ID")) {
        g_variant_builder_add(&platformData, "{sv}", "desktop-startup-id", g_variant_new_string(startupId));
    }
    rawError = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        m_bus.get(), VARNHOLT_APP_ID, ObjectPath(VARNHOLT_APP_ID).c_str(), "org.freedesktop.Application", "Activate",
        g_variant_new("(a{sv})", &platformData), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, kAnswerTimeoutMs, nullptr,
        &rawError);
    GErrorPtr error(rawError);
    if (reply != nullptr) {
        g_variant_unref(reply);
        return Answer::Answered;
    }
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) {
        return Answer::NoAnswer;
    }
    // It went away between the two questions: this start takes its place.
    return Answer::NoClient;
}

void GtkSingleInstance::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
    if (g_strcmp0(method, "Activate") != 0) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                   "no such method");
        return;
    }
#ifdef GDK_WINDOWING_X11
    // The launch that asked carries the desktop's startup notice: the window comes forward
    // under it, so the window manager lets it take the focus.
    const gchar* startupId = nullptr;
    GVariant* platformData = g_variant_get_child_value(parameters, 0);
    if (g_variant_lookup(platformData, "desktop-startup-id", "&s", &startupId) &&
        GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
        gdk_x11_display_set_startup_notification_id(gdk_display_get_default(), startupId);
    }
    g_variant_unref(platformData);
#endif
    auto* instance = static_cast<GtkSingleInstance*>(self);
    if (instance->m_onActivate) {
        instance->m_onActivate();
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

void GtkSingleInstance::ReleaseName() {
    if (!m_ownsName) {
        return;
    }
    m_ownsName = false;
    GError* rawError = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(m_bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ReleaseName",
                                                  g_variant_new("(s)", VARNHOLT_APP_ID), G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, &rawError);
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
