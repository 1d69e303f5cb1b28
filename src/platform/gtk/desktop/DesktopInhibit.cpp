#include "DesktopInhibit.h"

#include <gio/gio.h>
#include <glib/gi18n-lib.h>

#include "../../Platform.h"
#include "../../ProductName.h"
#include "../../glib/GObjectPtr.h"
#include "../../glib/ScopedSource.h"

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
// The calls themselves wait for ever: GDBus drops an answer that comes after its own limit.
constexpr int kNoCallTimeout = G_MAXINT;
// Giving back is answered at once by a service that works; its answer only goes to the log.
constexpr int kReleaseTimeoutMs = 10000;

enum class Service { Portal, ScreenSaver };

void Log(LogLevel level, const std::string& text) { Current().Logger().Write(level, text); }

const char* Reason() { return _("The game keeps the screen on"); }

std::string ServiceName(Service service) { return service == Service::Portal ? "the desktop portal" : "the screen saver"; }

}  // namespace

struct DesktopInhibit::State {
    enum class Stage { Idle, Asking, Held };

    std::function<void(Outcome)> answered;
    std::function<void()> lost;
    Stage stage = Stage::Idle;
    // Whether the owner still wants it: an answer that comes after a Release gives it back.
    bool wanted = false;
    GObjectPtr<GDBusConnection> bus;
    Service service = Service::Portal;
    std::string portalHandle;
    guint32 cookie = 0;
    // The portal said, while it was being asked, that its request failed; why it did not.
    bool portalFailed = false;
    std::string portalError;
    guint responseSubscription = 0;
    std::string responseHandle;  // the request path responseSubscription listens on
    guint ownerSubscription = 0;
    unsigned requests = 0;
    // Each call to the desktop has a number; only the answer of the one awaited counts, and
    // what any other grants is given back as soon as it comes.
    unsigned calls = 0;
    unsigned awaited = 0;
    ScopedSource deadline;
};

namespace {

using State = DesktopInhibit::State;
using SharedState = std::shared_ptr<State>;

// A call under way keeps the state alive: its answer must be given back if it is no longer
// wanted. Signal subscriptions only look at it while it lives.
struct Call {
    SharedState state;
    unsigned number;
};
Call* KeepForCall(const SharedState& state, unsigned number) { return new Call{state, number}; }
Call TakeFromCall(gpointer data) {
    const std::unique_ptr<Call> kept(static_cast<Call*>(data));
    return *kept;
}
std::weak_ptr<State>* WatchFor(const SharedState& state) { return new std::weak_ptr<State>(state); }
SharedState Watched(gpointer data) { return static_cast<std::weak_ptr<State>*>(data)->lock(); }
void ForgetWatch(gpointer data) { delete static_cast<std::weak_ptr<State>*>(data); }

void Unsubscribe(State& state) {
    for (guint* id : {&state.responseSubscription, &state.ownerSubscription}) {
        if (*id != 0 && state.bus) {
            g_dbus_connection_signal_unsubscribe(state.bus.get(), *id);
        }
        *id = 0;
    }
}

std::string ErrorText(const GError* error) { return error != nullptr ? error->message : "no answer"; }

void Lose(State& state) {
    Unsubscribe(state);
    state.stage = State::Stage::Idle;
    Log(LogLevel::Warning, ServiceName(state.service) + " no longer keeps the screen on");
    if (state.lost) {
        state.lost();
    }
}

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

void ListenToPortalRequest(const SharedState& state, const std::string& handle) {
    if (state->responseSubscription != 0) {
        // Listening anew would drop an answer already on its way to the subscription there is.
        if (state->responseHandle == handle) {
            return;
        }
        g_dbus_connection_signal_unsubscribe(state->bus.get(), state->responseSubscription);
    }
    state->responseHandle = handle;
    state->responseSubscription = g_dbus_connection_signal_subscribe(
        state->bus.get(), nullptr, kPortalRequest, "Response", handle.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
            gpointer data) {
            const SharedState watched = Watched(data);
            guint32 response = 0;
            if (!watched || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ua{sv})"))) {
                return;
            }
            g_variant_get(parameters, "(u@a{sv})", &response, nullptr);
            // 0 is success; anything else ends the inhibition (or the hope of it).
            if (response == 0) {
                return;
            }
            if (watched->stage == State::Stage::Asking) {
                watched->portalFailed = true;
            } else if (watched->stage == State::Stage::Held && watched->service == Service::Portal) {
                Lose(*watched);
            }
        },
        WatchFor(state), ForgetWatch);
}

// The service that holds the inhibition going away (or changing hands) ends it.
void WatchOwner(const SharedState& state) {
    const char* name = state->service == Service::Portal ? kPortalName : kScreenSaverName;
    state->ownerSubscription = g_dbus_connection_signal_subscribe(
        state->bus.get(), "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
        name, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant*, gpointer data) {
            const SharedState watched = Watched(data);
            if (watched && watched->stage == State::Stage::Held) {
                Lose(*watched);
            }
        },
        WatchFor(state), ForgetWatch);
}

void LogReleaseAnswer(GObject* source, GAsyncResult* result, gpointer what) {
    GError* rawError = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &rawError);
    const GErrorPtr error(rawError);
    if (reply != nullptr) {
        g_variant_unref(reply);
        return;
    }
    Log(LogLevel::Warning, std::string(static_cast<const char*>(what)) + " did not take its inhibition back: " +
                               ErrorText(error.get()));
}

// Ends one inhibition the desktop granted: the portal's request, or the screen saver's cookie.
void EndGrant(GDBusConnection* bus, Service service, const std::string& portalHandle, guint32 cookie) {
    if (service == Service::Portal) {
        g_dbus_connection_call(bus, kPortalName, portalHandle.c_str(), kPortalRequest, "Close", nullptr, nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, kReleaseTimeoutMs, nullptr, LogReleaseAnswer,
                               const_cast<char*>("the desktop portal"));
    } else {
        g_dbus_connection_call(bus, kScreenSaverName, kScreenSaverPath, kScreenSaverName, "UnInhibit",
                               g_variant_new("(u)", cookie), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
                               kReleaseTimeoutMs, nullptr, LogReleaseAnswer, const_cast<char*>("the screen saver"));
    }
}

// Hands the inhibition back to the desktop.
void GiveBack(State& state) {
    Unsubscribe(state);
    if (state.stage != State::Stage::Held) {
        return;
    }
    state.stage = State::Stage::Idle;
    EndGrant(state.bus.get(), state.service, state.portalHandle, state.cookie);
    Log(LogLevel::Debug, ServiceName(state.service) + " may blank the screen again");
}

// Whether this call's answer is the one awaited; one that comes after the client stopped
// waiting for it is nobody's, and what it grants goes back at once.
bool Awaited(State& state, unsigned call) {
    if (call != state.awaited) {
        return false;
    }
    state.awaited = 0;
    state.deadline.Cancel();
    return true;
}

void GiveBackLate(State& state, Service service, const std::string& portalHandle, guint32 cookie) {
    Log(LogLevel::Warning, ServiceName(service) + " kept the screen on after the client had stopped waiting for it; "
                                                  "given back at once");
    EndGrant(state.bus.get(), service, portalHandle, cookie);
}

void AskScreenSaver(const SharedState& state, const std::string& portalError);
void Refused(const SharedState& state, const std::string& why);

// Waits for the call's answer no longer than the client's limit: the portal's silence leads to
// the screen saver, the screen saver's to a refusal.
void AwaitAnswer(const SharedState& state, Service service) {
    state->awaited = ++state->calls;
    state->deadline.RunAfter(kAnswerWait, [watched = std::weak_ptr<State>(state), service] {
        const SharedState waiting = watched.lock();
        if (!waiting) {
            return;
        }
        waiting->awaited = 0;
        const std::string why = "no answer within " + std::to_string(kAnswerWait.count() / 1000) + " s";
        if (service == Service::Portal && waiting->wanted) {
            Log(LogLevel::Debug, "the desktop portal does not keep the screen on (" + why + "); asking the screen saver");
            Unsubscribe(*waiting);
            AskScreenSaver(waiting, why);
        } else if (service == Service::Portal) {
            Refused(waiting, why);
        } else {
            Refused(waiting, "the desktop portal: " + waiting->portalError + "; the screen saver: " + why);
        }
    });
}

void Granted(const SharedState& state, Service service) {
    state->service = service;
    state->stage = State::Stage::Held;
    if (!state->wanted) {
        GiveBack(*state);
        return;
    }
    if (service == Service::ScreenSaver) {
        Unsubscribe(*state);  // the portal's request, which came to nothing, has no say
    }
    WatchOwner(state);
    Log(LogLevel::Debug, ServiceName(service) + " keeps the screen on");
    if (state->answered) {
        state->answered(DesktopInhibit::Outcome::Held);
    }
}

void Refused(const SharedState& state, const std::string& why) {
    Unsubscribe(*state);
    state->stage = State::Stage::Idle;
    if (!state->wanted) {
        return;
    }
    Log(LogLevel::Warning, "no desktop service keeps the screen on: " + why);
    if (state->answered) {
        state->answered(DesktopInhibit::Outcome::Refused);
    }
}

void AskScreenSaver(const SharedState& state, const std::string& portalError) {
    state->portalError = portalError;
    AwaitAnswer(state, Service::ScreenSaver);
    g_dbus_connection_call(
        state->bus.get(), kScreenSaverName, kScreenSaverPath, kScreenSaverName, "Inhibit",
        g_variant_new("(ss)", kProductName, Reason()), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kNoCallTimeout,
        nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            const Call call = TakeFromCall(data);
            const SharedState& asked = call.state;
            GError* rawError = nullptr;
            const GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &rawError));
            const GErrorPtr error(rawError);
            guint32 cookie = 0;
            if (reply) {
                g_variant_get(reply.get(), "(u)", &cookie);
            }
            if (!Awaited(*asked, call.number)) {
                if (reply) {
                    GiveBackLate(*asked, Service::ScreenSaver, {}, cookie);
                }
                return;
            }
            if (!reply) {
                Refused(asked, "the desktop portal: " + asked->portalError + "; the screen saver: " + ErrorText(error.get()));
                return;
            }
            asked->cookie = cookie;
            Granted(asked, Service::ScreenSaver);
        },
        KeepForCall(state, state->awaited));
}

}  // namespace

DesktopInhibit::DesktopInhibit(std::function<void(Outcome)> answered, std::function<void()> lost)
    : m_state(std::make_shared<State>()) {
    m_state->answered = std::move(answered);
    m_state->lost = std::move(lost);
}

DesktopInhibit::~DesktopInhibit() {
    m_state->answered = nullptr;
    m_state->lost = nullptr;
    Release();
    // The client may be ending: a release leaves before the connection does.
    if (m_state->bus) {
        g_dbus_connection_flush_sync(m_state->bus.get(), nullptr, nullptr);
    }
}

bool DesktopInhibit::Held() const { return m_state->stage == State::Stage::Held; }

void DesktopInhibit::Release() {
    m_state->wanted = false;
    GiveBack(*m_state);
}

void DesktopInhibit::Acquire(const std::string& window) {
    m_state->wanted = true;
    if (m_state->stage != State::Stage::Idle) {
        return;
    }
    if (!m_state->bus) {
        GError* rawError = nullptr;
        m_state->bus = AdoptObject(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &rawError));
        const GErrorPtr error(rawError);
        if (!m_state->bus) {
            Refused(m_state, "no session bus (" + ErrorText(error.get()) + ")");
            return;
        }
    }
    m_state->stage = State::Stage::Asking;
    m_state->portalFailed = false;
    const std::string token = "varnholt" + std::to_string(++m_state->requests);
    const std::string handle = PortalRequestPath(m_state->bus.get(), token);
    ListenToPortalRequest(m_state, handle);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "reason", g_variant_new_string(Reason()));
    AwaitAnswer(m_state, Service::Portal);
    g_dbus_connection_call(
        m_state->bus.get(), kPortalName, kPortalPath, kPortalInhibit, "Inhibit",
        g_variant_new("(sua{sv})", window.c_str(), kInhibitIdle, &options), G_VARIANT_TYPE("(o)"),
        G_DBUS_CALL_FLAGS_NONE, kNoCallTimeout, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            const Call call = TakeFromCall(data);
            const SharedState& state = call.state;
            GError* rawError = nullptr;
            const GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &rawError));
            const GErrorPtr error(rawError);
            std::string request;
            if (reply) {
                const gchar* path = nullptr;
                g_variant_get(reply.get(), "(&o)", &path);
                request = path;
            }
            if (!Awaited(*state, call.number)) {
                if (reply) {
                    GiveBackLate(*state, Service::Portal, request, 0);
                }
                return;
            }
            if (!reply || state->portalFailed) {
                const std::string why = !reply ? ErrorText(error.get()) : "its request failed";
                if (!state->wanted) {
                    Refused(state, why);
                    return;
                }
                Log(LogLevel::Debug, "the desktop portal does not keep the screen on (" + why + "); asking the screen saver");
                AskScreenSaver(state, why);
                return;
            }
            state->portalHandle = request;
            // A portal older than its handle tokens says here where its request is.
            ListenToPortalRequest(state, state->portalHandle);
            Granted(state, Service::Portal);
        },
        KeepForCall(m_state, m_state->awaited));
}

}  // namespace platform::gtk
