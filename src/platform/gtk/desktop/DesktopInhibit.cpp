#include "DesktopInhibit.h"

#include <glib/gi18n-lib.h>

#include <utility>

#include "../../Platform.h"
#include "../../ProductName.h"
#include "../../glib/CancellableTarget.h"

namespace platform::gtk {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kPortalInhibit = "org.freedesktop.portal.Inhibit";
constexpr const char* kPortalRequest = "org.freedesktop.portal.Request";
constexpr const char* kScreenSaverName = "org.freedesktop.ScreenSaver";
constexpr const char* kScreenSaverPath = "/org/freedesktop/ScreenSaver";
// The portal's flags: 1 logging out, 2 switching users, 4 suspending, 8 idleness.
constexpr guint32 kInhibitIdle = 8;
// A service that has not answered by then is taken for none: the page waits that long at most
// for each. Its answer is still heard when it comes, so that what it grants is given back.
constexpr std::chrono::milliseconds kAnswerWait{10000};
// The calls themselves wait for ever, and are never cancelled: GDBus drops an answer that
// comes after its own limit or a cancel, and what it grants would stay.
constexpr int kNoCallTimeout = G_MAXINT;
// Giving back is answered at once by a service that works; its answer only goes to the log.
constexpr int kReleaseTimeoutMs = 10000;

using Service = DesktopInhibit::Service;
using Target = CancellableTarget<DesktopInhibit>;

void Log(LogLevel level, const std::string& text) { Current().Logger().Write(level, text); }

const char* Reason() { return _("The game keeps the screen on"); }

const char* ServiceName(Service service) { return service == Service::Portal ? "the desktop portal" : "the screen saver"; }

std::string ErrorText(const GError* error) { return error != nullptr ? error->message : "no answer"; }

// Where the portal puts the request it makes for this token: known before asking, so that an
// answer on it cannot come before anybody listens.
std::string PortalRequestPath(GDBusConnection* bus, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus) != nullptr ? g_dbus_connection_get_unique_name(bus) : "";
    if (!sender.empty() && sender.front() == ':') {
        sender.erase(0, 1);
    }
    for (char& c : sender) {
        c = c == '.' ? '_' : c;
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

void LogReleaseAnswer(GObject* source, GAsyncResult* result, gpointer service) {
    g_autoptr(GError) error = nullptr;
    g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (reply == nullptr) {
        Log(LogLevel::Warning, std::string(static_cast<const char*>(service)) + " did not take its inhibition back: " +
                                   ErrorText(error));
    }
}

// Ends one inhibition the desktop granted: the portal's request, or the screen saver's cookie.
// The call outlives whoever asked for it.
void EndGrant(GDBusConnection* bus, Service service, const std::string& portalHandle, guint32 cookie) {
    const gpointer name = const_cast<char*>(ServiceName(service));
    if (service == Service::Portal) {
        g_dbus_connection_call(bus, kPortalName, portalHandle.c_str(), kPortalRequest, "Close", nullptr, nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, kReleaseTimeoutMs, nullptr, LogReleaseAnswer, name);
    } else {
        g_dbus_connection_call(bus, kScreenSaverName, kScreenSaverPath, kScreenSaverName, "UnInhibit",
                               g_variant_new("(u)", cookie), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                               kReleaseTimeoutMs, nullptr, LogReleaseAnswer, name);
    }
}

// An answer that comes after the client stopped waiting for it (or after the object went) is
// nobody's: what it grants goes back at once.
void GiveBackLate(GDBusConnection* bus, Service service, const std::string& portalHandle, guint32 cookie) {
    Log(LogLevel::Warning, std::string(ServiceName(service)) +
                               " kept the screen on after the client had stopped waiting for it; given back at once");
    EndGrant(bus, service, portalHandle, cookie);
}

}  // namespace

DesktopInhibit::DesktopInhibit(GDBusConnection* bus, std::function<void(Outcome)> answered, std::function<void()> lost)
    : m_bus(bus != nullptr ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr),
      m_answered(std::move(answered)),
      m_lost(std::move(lost)) {}

DesktopInhibit::~DesktopInhibit() {
    m_answered = nullptr;
    m_lost = nullptr;
    Release();
    StopListening();
    if (m_awaited) {
        g_cancellable_cancel(m_awaited.get());
    }
    // The client may be ending: a release leaves before the connection does.
    if (m_bus) {
        g_dbus_connection_flush_sync(m_bus.get(), nullptr, nullptr);
    }
}

void DesktopInhibit::Release() {
    m_wanted = false;
    GiveBack();
}

void DesktopInhibit::Acquire(const std::string& window) {
    m_wanted = true;
    if (m_stage != Stage::Idle) {
        return;
    }
    if (!m_bus) {
        Refused("no session bus");
        return;
    }
    m_stage = Stage::Asking;
    m_portalFailed = false;
    const std::string token = "varnholt" + std::to_string(++m_requests);
    ListenToPortalRequest(PortalRequestPath(m_bus.get(), token));
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(Reason()));
    const gpointer awaited = AwaitAnswer(Service::Portal);
    g_dbus_connection_call(
        m_bus.get(), kPortalName, kPortalPath, kPortalInhibit, "Inhibit",
        g_variant_new("(sua{sv})", window.c_str(), kInhibitIdle, &options), G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, kNoCallTimeout, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer call) {
            g_autoptr(GError) error = nullptr;
            g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            if (DesktopInhibit* inhibit = Target::Take(call)) {
                inhibit->OnPortalAnswer(reply, error);
            } else if (reply != nullptr) {
                const gchar* request = nullptr;
                g_variant_get(reply, "(&o)", &request);
                GiveBackLate(G_DBUS_CONNECTION(source), Service::Portal, request, 0);
            }
        },
        awaited);
}

// Waits for the call's answer no longer than the client's limit: the portal's silence leads to
// the screen saver, the screen saver's to a refusal.
gpointer DesktopInhibit::AwaitAnswer(Service service) {
    if (m_awaited) {
        g_cancellable_cancel(m_awaited.get());
    }
    m_awaited = AdoptObject(g_cancellable_new());
    m_deadline.RunAfter(kAnswerWait, [this, service] {
        g_cancellable_cancel(std::exchange(m_awaited, nullptr).get());
        const std::string why = "no answer within " + std::to_string(kAnswerWait.count() / 1000) + " s";
        if (service == Service::Portal && m_wanted) {
            Log(LogLevel::Debug, "the desktop portal does not keep the screen on (" + why + "); asking the screen saver");
            StopListening();
            AskScreenSaver(why);
        } else if (service == Service::Portal) {
            Refused(why);
        } else {
            Refused("the desktop portal: " + m_portalError + "; the screen saver: " + why);
        }
    });
    return Target::New(this, m_awaited.get());
}

void DesktopInhibit::OnPortalAnswer(GVariant* reply, const GError* error) {
    m_awaited.reset();
    m_deadline.Cancel();
    if (reply == nullptr || m_portalFailed) {
        const std::string why = reply == nullptr ? ErrorText(error) : "its request failed";
        if (!m_wanted) {
            Refused(why);
            return;
        }
        Log(LogLevel::Debug, "the desktop portal does not keep the screen on (" + why + "); asking the screen saver");
        AskScreenSaver(why);
        return;
    }
    const gchar* request = nullptr;
    g_variant_get(reply, "(&o)", &request);
    m_portalHandle = request;
    // A portal older than its handle tokens says here where its request is.
    ListenToPortalRequest(m_portalHandle);
    Granted(Service::Portal);
}

void DesktopInhibit::AskScreenSaver(const std::string& portalError) {
    m_portalError = portalError;
    const gpointer awaited = AwaitAnswer(Service::ScreenSaver);
    g_dbus_connection_call(
        m_bus.get(), kScreenSaverName, kScreenSaverPath, kScreenSaverName, "Inhibit",
        g_variant_new("(ss)", kProductName, Reason()), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kNoCallTimeout,
        nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer call) {
            g_autoptr(GError) error = nullptr;
            g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            guint32 cookie = 0;
            if (reply != nullptr) {
                g_variant_get(reply, "(u)", &cookie);
            }
            if (DesktopInhibit* inhibit = Target::Take(call)) {
                inhibit->OnScreenSaverAnswer(reply, error, cookie);
            } else if (reply != nullptr) {
                GiveBackLate(G_DBUS_CONNECTION(source), Service::ScreenSaver, {}, cookie);
            }
        },
        awaited);
}

void DesktopInhibit::OnScreenSaverAnswer(GVariant* reply, const GError* error, guint32 cookie) {
    m_awaited.reset();
    m_deadline.Cancel();
    if (reply == nullptr) {
        Refused("the desktop portal: " + m_portalError + "; the screen saver: " + ErrorText(error));
        return;
    }
    m_cookie = cookie;
    Granted(Service::ScreenSaver);
}

void DesktopInhibit::Granted(Service service) {
    m_service = service;
    m_stage = Stage::Held;
    if (!m_wanted) {
        GiveBack();
        return;
    }
    if (service == Service::ScreenSaver) {
        StopListening();  // the portal's request, which came to nothing, has no say
    }
    WatchOwner();
    Log(LogLevel::Debug, std::string(ServiceName(service)) + " keeps the screen on");
    if (m_answered) {
        m_answered(Outcome::Held);
    }
}

void DesktopInhibit::Refused(const std::string& why) {
    StopListening();
    m_stage = Stage::Idle;
    if (!m_wanted) {
        return;
    }
    Log(LogLevel::Warning, "no desktop service keeps the screen on: " + why);
    if (m_answered) {
        m_answered(Outcome::Refused);
    }
}

void DesktopInhibit::ListenToPortalRequest(const std::string& handle) {
    if (m_responseSubscription != 0) {
        // Listening anew would drop an answer already on its way to the subscription there is.
        if (m_responseHandle == handle) {
            return;
        }
        g_dbus_connection_signal_unsubscribe(m_bus.get(), m_responseSubscription);
    }
    m_responseHandle = handle;
    // A signal already on its way is not delivered once its subscription has gone.
    m_responseSubscription = g_dbus_connection_signal_subscribe(
        m_bus.get(), nullptr, kPortalRequest, "Response", handle.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
            gpointer self) { static_cast<DesktopInhibit*>(self)->OnPortalResponse(parameters); },
        this, nullptr);
}

void DesktopInhibit::OnPortalResponse(GVariant* parameters) {
    guint32 response = 0;
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
        return;
    }
    g_variant_get(parameters, "(u@a{sv})", &response, nullptr);
    // 0 is success; anything else ends the inhibition (or the hope of it).
    if (response == 0) {
        return;
    }
    if (m_stage == Stage::Asking) {
        m_portalFailed = true;
    } else if (m_stage == Stage::Held && m_service == Service::Portal) {
        Lose();
    }
}

// The service that holds the inhibition going away (or changing hands) ends it.
void DesktopInhibit::WatchOwner() {
    m_ownerWatch = g_bus_watch_name_on_connection(
        m_bus.get(), m_service == Service::Portal ? kPortalName : kScreenSaverName, G_BUS_NAME_WATCHER_FLAGS_NONE,
        nullptr,
        +[](GDBusConnection*, const gchar*, gpointer self) {
            auto* inhibit = static_cast<DesktopInhibit*>(self);
            if (inhibit->m_stage == Stage::Held) {
                inhibit->Lose();
            }
        },
        this, nullptr);
}

// No handler of a subscription or watch runs once it has gone.
void DesktopInhibit::StopListening() {
    if (m_responseSubscription != 0) {
        g_dbus_connection_signal_unsubscribe(m_bus.get(), std::exchange(m_responseSubscription, 0));
    }
    if (m_ownerWatch != 0) {
        g_bus_unwatch_name(std::exchange(m_ownerWatch, 0));
    }
}

void DesktopInhibit::Lose() {
    StopListening();
    m_stage = Stage::Idle;
    Log(LogLevel::Warning, std::string(ServiceName(m_service)) + " no longer keeps the screen on");
    if (m_lost) {
        m_lost();
    }
}

// Hands the inhibition back to the desktop.
void DesktopInhibit::GiveBack() {
    StopListening();
    if (m_stage != Stage::Held) {
        return;
    }
    m_stage = Stage::Idle;
    EndGrant(m_bus.get(), m_service, m_portalHandle, m_cookie);
    Log(LogLevel::Debug, std::string(ServiceName(m_service)) + " may blank the screen again");
}

}  // namespace platform::gtk
