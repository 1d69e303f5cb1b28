#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "../WebView.h"
#include "../glib/GObjectPtr.h"

namespace platform::gtk {

// A view's desktop notifications. A page's request is the view's owner's to answer, given
// the origin of the top document on show: the engine lets only that origin ask (a frame of
// another is refused unasked), and only on a click of the player's. What an allowed page
// shows, the engine sends to the desktop's notification service; a click on one of them
// reaches the owner.
class PageNotifications {
public:
    PageNotifications(WebKitWebView* view, WebViewEvents& events);
    ~PageNotifications();
    PageNotifications(const PageNotifications&) = delete;
    PageNotifications& operator=(const PageNotifications&) = delete;

private:
    // A notification on the desktop, with this object's handlers on it.
    struct Shown {
        GObjectPtr<WebKitNotification> notification;
        gulong clicked = 0;
        gulong closed = 0;
    };

    void OnCommitted();
    gboolean OnPermissionRequest(WebKitPermissionRequest* request);
    void OnShow(WebKitNotification* notification);
    void OnClosed(WebKitNotification* notification);
    static void Disconnect(Shown& shown);

    WebKitWebView* m_view;
    WebViewEvents& m_events;
    SignalConnections m_signals;
    // The top document's origin since its load committed: a request comes from the page on
    // show, while the view's address already names one being loaded.
    std::string m_topDocumentOrigin;
    std::vector<Shown> m_shown;
};

}  // namespace platform::gtk
