#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../NotificationAnnouncements.h"
#include "../../NotificationLedger.h"
#include "../../WebView.h"
#include "../../glib/GObjectPtr.h"
#include "../../glib/IdlePoster.h"
#include "../desktop/DesktopNotifications.h"
#include "../../NotificationIconSize.h"
#include "NotificationIcon.h"
#include "PageFeature.h"
#include "PageScripts.h"
#include "ScriptChannel.h"

namespace platform::gtk {

class TopDocumentLoad;

// A view's desktop notifications. A page's request is the view's owner's to answer, given
// the origin of the top document on show: the engine lets only that origin ask (a frame of
// another is refused unasked), and only on a click of the player's.
//
// What an allowed page shows, the client puts on the desktop itself (DesktopNotifications),
// not the engine: the engine would decode the page's picture on the page's thread, encode it
// again on the interface's into a file of the temporary folder, and leave the file there. The
// page's script (PageScript) keeps the picture from the engine and hands its address here; the
// client fetches and shrinks it off both threads (NotificationIcon). A click on one brings the
// window back through the owner and reaches the page; closes go both ways.
class PageNotifications final : public PageFeature {
public:
    // Every frame's pages get it first (ViewUserContent adds it): their Notification gives the
    // engine no picture and tells the client its address instead (page/scripts/notifications.js).
    static UserScriptPtr PageScript();
    // The longest picture address taken from a page, by the script and here: a data: address
    // of a picture of the byte limit, in base64, with its header.
    static constexpr std::size_t kMostIconAddress = NotificationIconLimits::kMostBytes / 3 * 4 + 256;

    // `bus` is the session bus the desktop's services are on, or null.
    PageNotifications(WebKitWebView* view, GDBusConnection* bus, WebViewEvents& events, const TopDocumentLoad& topDocument);
    ~PageNotifications() override;

    void OnTopDocumentCommitted(const std::string& origin) override;

private:
    // A page's notification while the desktop has it, or it is on its way there.
    struct Shown {
        GObjectPtr<WebKitNotification> notification;
        std::unique_ptr<SignalConnections> signals;
        std::unique_ptr<NotificationIcon> icon;
    };
    using Ledger = NotificationLedger<Shown>;

    gboolean OnPermissionRequest(WebKitPermissionRequest* request);
    void OnScriptMessage(JSCValue* message);
    void OnShow(WebKitNotification* notification);
    void OnPageClosed(WebKitNotification* notification);
    void Send(std::uint64_t page, GVariantPtr image);
    void OnDesktopAnswer(std::uint64_t page, std::optional<std::uint32_t> desktop);
    void OnDesktopClicked(std::uint32_t desktop);
    void OnDesktopClosed(std::uint32_t desktop);
    // The page hears that its notification closed; what the entry holds goes after this event.
    void CloseOnPage(Ledger::Entry entry);
    void Retire(Shown shown);

    WebKitWebView* m_view;
    WebViewEvents& m_events;
    // Who asks: a request comes from the page on show, while the view's address may already
    // name one being loaded.
    const TopDocumentLoad& m_topDocument;
    SignalConnections m_signals;
    ScriptChannel m_channel;
    NotificationAnnouncements m_announced;
    Ledger m_ledger;
    DesktopNotifications m_desktop;
    // What let-go notifications held, kept until the engine has told all their handlers.
    std::vector<Shown> m_retired;
    bool m_turnEnding = false;
    IdlePoster m_idle;
};

}  // namespace platform::gtk
