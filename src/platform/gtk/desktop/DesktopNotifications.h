#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "../../glib/GObjectPtr.h"
#include "../../glib/IdlePoster.h"

namespace platform::gtk {

// The desktop's notification service (org.freedesktop.Notifications on the session bus),
// spoken to without ever waiting for it: what the service can show is asked once, when the
// first notification comes, and every call is answered later on the main loop.
// The notifications go out as from "Varnholt", with the client's desktop entry and its
// default action; a body is escaped where the service reads markup.
class DesktopNotifications {
public:
    struct Notification {
        std::string title;
        std::string body;
        GVariantPtr image;  // the image-data hint's value, null for none
        std::uint32_t replaces = 0;
    };
    // The desktop's id for it, or nothing when it could not be shown (no bus, no service).
    using Answer = std::function<void(std::optional<std::uint32_t>)>;

    // `bus` is the session bus, or null where there is none: then nothing can be shown. What
    // the player did on the desktop: used a notification's action (a click on it), or it
    // closed (dismissed, clicked, expired, or taken back).
    DesktopNotifications(GDBusConnection* bus, std::function<void(std::uint32_t)> onClicked,
                         std::function<void(std::uint32_t)> onClosed);
    ~DesktopNotifications();
    DesktopNotifications(const DesktopNotifications&) = delete;
    DesktopNotifications& operator=(const DesktopNotifications&) = delete;

    void Show(Notification notification, Answer answer);
    // Takes one back from the desktop; nobody waits for it.
    void Close(std::uint32_t id);

private:
    // What is known of the service: nothing yet, being asked what it shows, ready, or no bus.
    enum class BusState { NotAsked, Asking, Ready, Missing };
    struct Waiting {
        Notification notification;
        Answer answer;
    };

    void AskCapabilities();
    void OnCapabilities(GVariant* capabilities);
    void Send(Notification notification, Answer answer);
    void Subscribe(const char* member);
    void OnSignal(const gchar* member, GVariant* parameters);

    std::function<void(std::uint32_t)> m_onClicked;
    std::function<void(std::uint32_t)> m_onClosed;
    BusState m_state = BusState::NotAsked;
    GObjectPtr<GCancellable> m_cancellable{AdoptObject(g_cancellable_new())};
    GObjectPtr<GDBusConnection> m_bus;
    std::vector<Waiting> m_waiting;
    bool m_bodyMarkup = false;
    std::vector<guint> m_subscriptions;
    // Answers that have nowhere to go are given once the caller's event is over.
    IdlePoster m_idle;
};

}  // namespace platform::gtk
