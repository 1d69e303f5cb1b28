/*
 * Follows one view's commits, notification permission requests and shown notifications. Each
 * commit records the top document's origin, which the permission handler hands to the owner's
 * events for a decision. Each shown notification gets an extra reference and its own click and
 * close handlers, and is kept in a list capped at kMostTracked. A close removes its entry and
 * defers the last unref to idle. The destructor disconnects the handlers from every notification
 * still tracked.
 */
#include "PageNotifications.h"

#include <algorithm>

#include "../AddressForLog.h"
#include "../Platform.h"

namespace platform::gtk {

namespace {

// Notifications a desktop keeps for ever never say they closed: the oldest beyond these are
// let go, and a click on one of them reaches only its page.
constexpr std::size_t kMostTracked = 32;

// Returns the handler id, so that each notification's handlers can later be disconnected one by
// one; the unary plus makes the lambda a plain function pointer for the GCallback cast.
template <typename Callback>
gulong ConnectTo(gpointer instance, const char* signal, Callback callback, gpointer data) {
    return g_signal_connect(instance, signal, reinterpret_cast<GCallback>(+callback), data);
}

std::string OriginOf(const gchar* uri) {
    if (uri == nullptr || *uri == '\0') {
        return {};
    }
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(uri);
    if (origin == nullptr) {
        return {};
    }
    const GCharPtr text(webkit_security_origin_to_string(origin));
    // The text has already been copied into GCharPtr, so the origin can go.
    webkit_security_origin_unref(origin);
    return text ? text.get() : "";
}

}  // namespace

PageNotifications::PageNotifications(WebKitWebView* view, WebViewEvents& events) : m_view(view), m_events(events) {
    m_signals.Connect(view, "load-changed", +[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        if (event == WEBKIT_LOAD_COMMITTED) {
            static_cast<PageNotifications*>(self)->OnCommitted();
        }
    }, this);
    m_signals.Connect(view, "permission-request",
                      +[](WebKitWebView*, WebKitPermissionRequest* request, gpointer self) -> gboolean {
                          return static_cast<PageNotifications*>(self)->OnPermissionRequest(request);
                      }, this);
    m_signals.Connect(view, "show-notification",
                      +[](WebKitWebView*, WebKitNotification* notification, gpointer self) -> gboolean {
                          static_cast<PageNotifications*>(self)->OnShow(notification);
                          return FALSE;  // the engine's own handler puts it on the desktop
                      }, this);
}

PageNotifications::~PageNotifications() {
    for (Shown& shown : m_shown) {
        Disconnect(shown);
    }
}

void PageNotifications::OnCommitted() { m_topDocumentOrigin = OriginOf(webkit_web_view_get_uri(m_view)); }

gboolean PageNotifications::OnPermissionRequest(WebKitPermissionRequest* request) {
    // Other kinds of request go unhandled here, and FALSE leaves them to other handlers.
    if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
        return FALSE;
    }
    // Before any page committed there is nothing that could have asked.
    const PermissionDecision decision = m_topDocumentOrigin.empty()
                                            ? PermissionDecision::Deny
                                            : m_events.OnNotificationsRequested(m_topDocumentOrigin);
    if (decision == PermissionDecision::Allow) {
        webkit_permission_request_allow(request);
    } else {
        Current().Logger().Write(LogLevel::Debug,
                                 "desktop notifications refused to " + AddressForLog(m_topDocumentOrigin));
        webkit_permission_request_deny(request);
    }
    // TRUE marks the request as answered on both branches.
    return TRUE;
}

void PageNotifications::OnShow(WebKitNotification* notification) {
    // With 32 already tracked, a 33rd show disconnects and drops the oldest entry at the front.
    if (m_shown.size() >= kMostTracked) {
        Disconnect(m_shown.front());
        m_shown.erase(m_shown.begin());
    }
    Shown shown;
    // The extra reference keeps the pointer valid for the comparison in OnClosed and for
    // disconnecting later.
    shown.notification = GObjectPtr<WebKitNotification>(WEBKIT_NOTIFICATION(g_object_ref(notification)));
    // Passing this is only sound because the destructor and OnClosed disconnect these handlers
    // first.
    shown.clicked = ConnectTo(notification, "clicked", +[](WebKitNotification*, gpointer self) {
        static_cast<PageNotifications*>(self)->m_events.OnNotificationClicked();
    }, this);
    shown.closed = ConnectTo(notification, "closed", +[](WebKitNotification* closed, gpointer self) {
        static_cast<PageNotifications*>(self)->OnClosed(closed);
    }, this);
    m_shown.push_back(std::move(shown));
}

void PageNotifications::OnClosed(WebKitNotification* notification) {
    const auto found = std::find_if(m_shown.begin(), m_shown.end(),
                                    [&](const Shown& shown) { return shown.notification.get() == notification; });
    if (found == m_shown.end()) {
        return;
    }
    // The handlers go before the reference is handed off, so none can reach this object later.
    Disconnect(*found);
    // The engine is still telling its handlers; this reference goes once it is done.
    g_idle_add(+[](gpointer released) -> gboolean {
        g_object_unref(released);
        return G_SOURCE_REMOVE;
    }, found->notification.release());
    m_shown.erase(found);
}

void PageNotifications::Disconnect(Shown& shown) {
    for (gulong* id : {&shown.clicked, &shown.closed}) {
        // A zero id or one no longer connected is skipped, and each id is zeroed afterwards, so a
        // second call disconnects nothing.
        if (*id != 0 && g_signal_handler_is_connected(shown.notification.get(), *id)) {
            g_signal_handler_disconnect(shown.notification.get(), *id);
        }
        *id = 0;
    }
}

}  // namespace platform::gtk
