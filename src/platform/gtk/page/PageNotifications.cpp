#include "PageNotifications.h"

#include <utility>

#include "../../AddressForLog.h"
#include "../../NotificationIconSize.h"
#include "../../Platform.h"
#include "PageScripts.h"
#include "TopDocumentLoad.h"

namespace platform::gtk {

namespace {

// Notifications a desktop keeps for ever never say they closed: beyond these the oldest is
// taken back, from the desktop and the page.
constexpr std::size_t kMostTracked = 32;

// The page's script posts here what each notification it makes carries.
constexpr const char* kMessageHandler = "varnholtNotification";

constexpr std::size_t kMostDataAddress = PageNotifications::kMostIconAddress;


std::string Text(const gchar* text) { return text != nullptr ? text : ""; }

// A string member of what the page posted; nothing when it is missing or no string.
std::optional<std::string> StringMember(JSCValue* object, const char* name) {
    const GObjectPtr<JSCValue> member = AdoptObject(jsc_value_object_get_property(object, name));
    if (!member || !jsc_value_is_string(member.get())) {
        return std::nullopt;
    }
    const GCharPtr text(jsc_value_to_string(member.get()));
    return Text(text.get());
}

}  // namespace

UserScriptPtr PageNotifications::PageScript() {
    return PageUserScript("notifications.js", WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr);
}

PageNotifications::PageNotifications(WebKitWebView* view, GDBusConnection* bus, WebViewEvents& events,
                                     const TopDocumentLoad& topDocument)
    : m_view(view),
      m_events(events),
      m_topDocument(topDocument),
      m_channel(webkit_web_view_get_user_content_manager(view), kMessageHandler, nullptr,
                [this](JSCValue* message) { OnScriptMessage(message); }),
      m_announced(kMostTracked),
      m_ledger(kMostTracked),
      m_desktop(bus, [this](std::uint32_t desktop) { OnDesktopClicked(desktop); },
                [this](std::uint32_t desktop) { OnDesktopClosed(desktop); }) {
    m_signals.Connect(view, "permission-request",
                      +[](WebKitWebView*, WebKitPermissionRequest* request, gpointer self) -> gboolean {
                          return static_cast<PageNotifications*>(self)->OnPermissionRequest(request);
                      }, this);
    m_signals.Connect(view, "show-notification",
                      +[](WebKitWebView*, WebKitNotification* notification, gpointer self) -> gboolean {
                          static_cast<PageNotifications*>(self)->OnShow(notification);
                          return TRUE;  // the client shows it, not the engine
                      }, this);
}

PageNotifications::~PageNotifications() {
    m_signals.DisconnectAll();
    // The view goes, and its pages' notifications with it: a click on one would reach nobody.
    for (Ledger::Entry& entry : m_ledger.TakeAll()) {
        m_desktop.Close(entry.desktop != 0 ? entry.desktop : entry.replaces);
        CloseOnPage(std::move(entry));
    }
    for (const std::uint32_t desktop : m_ledger.EndTurn()) {
        m_desktop.Close(desktop);
    }
}

void PageNotifications::OnTopDocumentCommitted(const std::string&) {
    // The page went while the desktop had not shown some of its notifications yet: the player
    // would see them only after it. What the desktop answers for them is taken back (it is
    // no longer in the ledger); what they were to replace goes now.
    for (Ledger::Entry& entry : m_ledger.TakeUnanswered()) {
        m_desktop.Close(entry.replaces);
        CloseOnPage(std::move(entry));
    }
}

gboolean PageNotifications::OnPermissionRequest(WebKitPermissionRequest* request) {
    if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) {
        return FALSE;
    }
    // Before any page committed there is nothing that could have asked.
    const PermissionDecision decision = m_topDocument.Origin().empty()
                                            ? PermissionDecision::Deny
                                            : m_events.OnNotificationsRequested(m_topDocument.Origin());
    if (decision == PermissionDecision::Allow) {
        webkit_permission_request_allow(request);
    } else {
        Current().Logger().Write(LogLevel::Debug,
                                 "desktop notifications refused to " + AddressForLog(m_topDocument.Origin()));
        webkit_permission_request_deny(request);
    }
    return TRUE;
}

void PageNotifications::OnScriptMessage(JSCValue* value) {
    // Pages may post anything: only {title, body, tag, icon}, all strings, is taken.
    if (!jsc_value_is_object(value)) {
        return;
    }
    std::optional<std::string> title = StringMember(value, "title");
    std::optional<std::string> body = StringMember(value, "body");
    std::optional<std::string> tag = StringMember(value, "tag");
    std::optional<std::string> icon = StringMember(value, "icon");
    if (!title || !body || !tag || !icon) {
        return;
    }
    if (icon->size() > kMostDataAddress || !NotificationIcon::Fetchable(*icon)) {
        icon->clear();
    }
    m_announced.Add({std::move(*title), std::move(*body), std::move(*tag), std::move(*icon)});
}

void PageNotifications::OnShow(WebKitNotification* notification) {
    const std::uint64_t page = webkit_notification_get_id(notification);
    if (m_ledger.Find(page) != nullptr) {
        return;  // shown again by the engine: the desktop has it, or it is on its way
    }
    const std::string tag = Text(webkit_notification_get_tag(notification));
    const std::string icon = m_announced.TakeIcon(Text(webkit_notification_get_title(notification)),
                                                  Text(webkit_notification_get_body(notification)), tag);
    Shown shown;
    shown.notification = GObjectPtr<WebKitNotification>(WEBKIT_NOTIFICATION(g_object_ref(notification)));
    shown.signals = std::make_unique<SignalConnections>();
    shown.signals->Connect(notification, "closed", +[](WebKitNotification* closed, gpointer self) {
        static_cast<PageNotifications*>(self)->OnPageClosed(closed);
    }, this);
    if (std::optional<Ledger::Entry> pushedOut = m_ledger.Add(page, tag, std::move(shown))) {
        m_desktop.Close(pushedOut->desktop != 0 ? pushedOut->desktop : pushedOut->replaces);
        CloseOnPage(std::move(*pushedOut));
    }
    if (icon.empty()) {
        Send(page, nullptr);
        return;
    }
    m_ledger.Find(page)->payload.icon = std::make_unique<NotificationIcon>(
        m_view, icon, Text(webkit_web_view_get_uri(m_view)),
        [this, page](GVariantPtr image) { Send(page, std::move(image)); });
}

void PageNotifications::Send(std::uint64_t page, GVariantPtr image) {
    Ledger::Entry* entry = m_ledger.Find(page);
    if (entry == nullptr) {
        return;  // let go while its picture was on the way
    }
    WebKitNotification* notification = entry->payload.notification.get();
    DesktopNotifications::Notification shown{Text(webkit_notification_get_title(notification)),
                                             Text(webkit_notification_get_body(notification)), std::move(image),
                                             entry->desktop != 0 ? entry->desktop : entry->replaces};
    m_desktop.Show(std::move(shown), [this, page](std::optional<std::uint32_t> desktop) {
        OnDesktopAnswer(page, desktop);
    });
}

void PageNotifications::OnDesktopAnswer(std::uint64_t page, std::optional<std::uint32_t> desktop) {
    if (desktop) {
        if (!m_ledger.Answered(page, *desktop)) {
            m_desktop.Close(*desktop);  // the page let it go meanwhile
        }
        return;
    }
    // Nothing is on the desktop: the page hears that it closed.
    if (std::optional<Ledger::Entry> entry = m_ledger.LetGo(page)) {
        m_desktop.Close(entry->replaces);
        CloseOnPage(std::move(*entry));
    }
}

void PageNotifications::OnPageClosed(WebKitNotification* notification) {
    // The page closed it, left, or gave its tag to a new one: the engine is still telling the
    // handlers, so what the entry holds goes once the event is over.
    if (std::optional<Ledger::Entry> entry = m_ledger.LetGo(webkit_notification_get_id(notification))) {
        entry->payload.icon.reset();
        Retire(std::move(entry->payload));
    }
}

void PageNotifications::OnDesktopClicked(std::uint32_t desktop) {
    Ledger::Entry* entry = m_ledger.FindOnDesktop(desktop);
    if (entry == nullptr) {
        return;  // another program's, or one taken back
    }
    webkit_notification_clicked(entry->payload.notification.get());  // the page hears the click
    m_events.OnNotificationClicked();
}

void PageNotifications::OnDesktopClosed(std::uint32_t desktop) {
    if (std::optional<Ledger::Entry> entry = m_ledger.ClosedOnDesktop(desktop)) {
        CloseOnPage(std::move(*entry));
    }
}

void PageNotifications::CloseOnPage(Ledger::Entry entry) {
    Shown shown = std::move(entry.payload);
    shown.signals.reset();  // this close is not the page's
    shown.icon.reset();
    webkit_notification_close(shown.notification.get());
    Retire(std::move(shown));
}

void PageNotifications::Retire(Shown shown) {
    m_retired.push_back(std::move(shown));
    if (std::exchange(m_turnEnding, true)) {
        return;
    }
    // The turn's end: what was let go is released, and its desktop notifications that no
    // same-tag successor took are taken back.
    m_idle.Post([this] {
        m_turnEnding = false;
        m_retired.clear();
        for (const std::uint32_t desktop : m_ledger.EndTurn()) {
            m_desktop.Close(desktop);
        }
    });
}

}  // namespace platform::gtk
