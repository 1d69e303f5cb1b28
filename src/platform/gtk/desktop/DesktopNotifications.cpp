#include "DesktopNotifications.h"

#include <glib/gi18n-lib.h>

#include <utility>

#include "../../Platform.h"
#include "../../ProductName.h"
#include "../../glib/CancellableTarget.h"
#include "../../glib/ScopedSource.h"
#include "varnholt_app_id.h"

namespace platform::gtk {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

using Target = CancellableTarget<DesktopNotifications>;

void Warn(const std::string& message) { Current().Logger().Write(LogLevel::Warning, message); }

// How long a notification waits for the desktop to show it: then the page hears that it
// closed. The call itself waits on, so that a notification the desktop shows later is taken
// back at once instead of staying there for nobody.
constexpr std::chrono::seconds kAnswerWait{10};

// A Notify under way: its answer, given only while its owner still wants it and before the
// wait is over.
struct Call {
    DesktopNotifications::Answer answer;
    GObjectPtr<GCancellable> owner;  // cancelled when the owner goes
    ScopedSource deadline;
};

// No callback: the call goes out expecting no reply, and outlives whoever sent it.
void CloseOn(GDBusConnection* bus, std::uint32_t id) {
    if (id != 0) {
        g_dbus_connection_call(bus, kService, kPath, kInterface, "CloseNotification", g_variant_new("(u)", id), nullptr,
                               G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    }
}

}  // namespace

DesktopNotifications::DesktopNotifications(GDBusConnection* bus, std::function<void(std::uint32_t)> onClicked,
                                           std::function<void(std::uint32_t)> onClosed)
    : m_onClicked(std::move(onClicked)),
      m_onClosed(std::move(onClosed)),
      m_bus(bus != nullptr ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr) {}

DesktopNotifications::~DesktopNotifications() {
    g_cancellable_cancel(m_cancellable.get());
    // A signal already on its way is not delivered once its subscription has gone.
    for (guint subscription : m_subscriptions) {
        g_dbus_connection_signal_unsubscribe(m_bus.get(), subscription);
    }
}

void DesktopNotifications::Show(Notification notification, Answer answer) {
    if (m_state == BusState::NotAsked && !m_bus) {
        Warn("no desktop notifications: no session bus");
        m_state = BusState::Missing;
    }
    switch (m_state) {
        case BusState::Ready: Send(std::move(notification), std::move(answer)); return;
        case BusState::Missing:
            m_idle.Post([answer = std::move(answer)] { answer(std::nullopt); });
            return;
        case BusState::Asking: m_waiting.push_back({std::move(notification), std::move(answer)}); return;
        case BusState::NotAsked: break;
    }
    m_state = BusState::Asking;
    m_waiting.push_back({std::move(notification), std::move(answer)});
    AskCapabilities();
}

void DesktopNotifications::AskCapabilities() {
    // Heard before the first notification goes, so that no click on it is missed.
    Subscribe("ActionInvoked");
    Subscribe("NotificationClosed");
    g_dbus_connection_call(
        m_bus.get(), kService, kPath, kInterface, "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
        G_DBUS_CALL_FLAGS_NONE, -1, m_cancellable.get(),
        +[](GObject* source, GAsyncResult* result, gpointer self) {
            g_autoptr(GError) unanswered = nullptr;
            g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &unanswered);
            // Without an answer the notifications still go: Notify will say what is wrong.
            if (DesktopNotifications* notifications = Target::Take(self)) {
                notifications->OnCapabilities(reply);
            }
        },
        Target::New(this, m_cancellable.get()));
}

void DesktopNotifications::OnCapabilities(GVariant* capabilities) {
    if (capabilities != nullptr) {
        g_autoptr(GVariantIter) names = nullptr;
        g_variant_get(capabilities, "(as)", &names);
        const gchar* name = nullptr;
        while (g_variant_iter_loop(names, "&s", &name)) {
            m_bodyMarkup = m_bodyMarkup || g_strcmp0(name, "body-markup") == 0;
        }
    }
    m_state = BusState::Ready;
    for (Waiting& waiting : std::exchange(m_waiting, {})) {
        Send(std::move(waiting.notification), std::move(waiting.answer));
    }
}

void DesktopNotifications::Send(Notification notification, Answer answer) {
    // A page's text is text: where the service reads markup, its tags and entities are shown
    // as they are, and no link in it becomes clickable.
    const GCharPtr body(m_bodyMarkup ? g_markup_escape_text(notification.body.c_str(), -1)
                                     : g_strdup(notification.body.c_str()));
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&actions, "s", "default");
    g_variant_builder_add(&actions, "s", _("Show"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string(VARNHOLT_APP_ID));
    if (notification.image) {
        g_variant_builder_add(&hints, "{sv}", "image-data", notification.image.get());
    }
    GVariant* parameters = g_variant_new("(susssasa{sv}i)", kProductName, notification.replaces, VARNHOLT_APP_ID,
                                         notification.title.c_str(), body.get(), &actions, &hints, -1);
    auto* pending = new Call{std::move(answer), RetainObject(m_cancellable.get()), {}};
    pending->deadline.RunAfterSeconds(kAnswerWait, [pending] {
        Warn("the desktop did not show a notification within " + std::to_string(kAnswerWait.count()) + " s");
        if (!g_cancellable_is_cancelled(pending->owner.get())) {
            std::exchange(pending->answer, nullptr)(std::nullopt);
        }
    });
    g_dbus_connection_call(
        m_bus.get(), kService, kPath, kInterface, "Notify", parameters, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
        G_MAXINT, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Call> call(static_cast<Call*>(data));
            g_autoptr(GError) error = nullptr;
            g_autoptr(GVariant) reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
            guint32 id = 0;
            if (reply != nullptr) {
                g_variant_get(reply, "(u)", &id);
            }
            if (!call->answer || g_cancellable_is_cancelled(call->owner.get())) {
                // Shown after the page stopped waiting, or after the view went: nobody's.
                CloseOn(G_DBUS_CONNECTION(source), id);
                return;
            }
            if (reply == nullptr) {
                Warn(std::string("the desktop did not show a notification: ") + (error ? error->message : "no answer"));
                call->answer(std::nullopt);
                return;
            }
            call->answer(id);
        },
        pending);
}

void DesktopNotifications::Close(std::uint32_t id) {
    if (m_bus) {
        CloseOn(m_bus.get(), id);
    }
}

void DesktopNotifications::Subscribe(const char* member) {
    m_subscriptions.push_back(g_dbus_connection_signal_subscribe(
        m_bus.get(), kService, kInterface, member, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant* parameters,
            gpointer self) { static_cast<DesktopNotifications*>(self)->OnSignal(signal, parameters); },
        this, nullptr));
}

void DesktopNotifications::OnSignal(const gchar* member, GVariant* parameters) {
    guint32 id = 0;
    if (g_strcmp0(member, "ActionInvoked") == 0 && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        g_variant_get(parameters, "(u&s)", &id, nullptr);
        m_onClicked(id);
    } else if (g_strcmp0(member, "NotificationClosed") == 0 &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        g_variant_get(parameters, "(uu)", &id, nullptr);
        m_onClosed(id);
    }
}

}  // namespace platform::gtk
