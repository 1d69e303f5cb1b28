#include "PageNotifications.h"

#include <utility>

#include "../../AddressForLog.h"
#include "../../NotificationIconSize.h"
#include "../../Platform.h"
#include "TopDocumentLoad.h"

namespace platform::gtk {

namespace {

// Notifications a desktop keeps for ever never say they closed: beyond these the oldest is
// taken back, from the desktop and the page.
constexpr std::size_t kMostTracked = 32;

// The page's script posts here what each notification it makes carries.
constexpr const char* kMessageHandler = "varnholtNotification";

// The longest data: address passed on: a picture of the byte limit, in base64, with its header.
constexpr std::size_t kMostDataAddress = NotificationIconLimits::kMostBytes / 3 * 4 + 256;

// The page's Notification, as the engine's but for its picture, which the engine never
// sees: its address goes to the client (for the granted page only, before the engine
// shows it). Notifications a page's service worker shows go through the engine alone, and
// get no picture from the page's side either.
constexpr const char* kScript = R"JS((function () {
  'use strict';
  var Original = window.Notification, Address = window.URL, construct = Reflect.construct;
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers.varnholtNotification;
  if (typeof Original !== 'function' || !channel) return;
  var members = ['actions', 'badge', 'body', 'data', 'dir', 'image', 'lang', 'renotify',
                 'requireInteraction', 'silent', 'tag', 'timestamp', 'vibrate'];
  function withoutIcon(options) {
    var given = options === undefined || options === null ? {} : options, kept = {};
    members.forEach(function (name) { if (given[name] !== undefined) kept[name] = given[name]; });
    return kept;
  }
  function resolved(icon) {
    if (icon === undefined || String(icon) === '') return '';
    try { return new Address(String(icon), document.baseURI).href; } catch (e) { return ''; }
  }
  function Notification(title, options) {
    if (!new.target) return Original.apply(this, arguments);
    var kept = withoutIcon(options);
    var icon = resolved(options === undefined || options === null ? undefined : options.icon);
    if (Original.permission === 'granted') {
      var passed = /^(https?:|data:)/.test(icon) && icon.length <= MOST ? icon : '';
      channel.postMessage({title: String(title), body: kept.body === undefined ? '' : String(kept.body),
                           tag: kept.tag === undefined ? '' : String(kept.tag), icon: passed});
    }
    var made = construct(Original, [title, kept], new.target);
    Object.defineProperty(made, 'icon', {value: icon, enumerable: true});
    return made;
  }
  Object.setPrototypeOf(Notification, Original);
  Object.defineProperty(Notification, 'length', {value: 1});
  Notification.prototype = Original.prototype;
  Object.defineProperty(Original.prototype, 'constructor', {value: Notification, writable: true, configurable: true});
  Object.defineProperty(window, 'Notification', {value: Notification, writable: true, configurable: true});
  var Registration = window.ServiceWorkerRegistration;
  var show = Registration && Registration.prototype.showNotification;
  if (typeof show === 'function') {
    Object.defineProperty(Registration.prototype, 'showNotification', {writable: true, configurable: true,
      value: function showNotification(title, options) { return show.call(this, title, withoutIcon(options)); }});
  }
})();)JS";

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

std::string PageNotifications::PageScript() {
    std::string script = kScript;
    const std::string most = "MOST";
    script.replace(script.find(most), most.size(), std::to_string(kMostDataAddress));
    return script;
}

PageNotifications::PageNotifications(WebKitWebView* view, GDBusConnection* bus, WebViewEvents& events,
                                     const TopDocumentLoad& topDocument)
    : m_view(view),
      m_events(events),
      m_topDocument(topDocument),
      m_content(RetainObject(webkit_web_view_get_user_content_manager(view))),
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
    webkit_user_content_manager_register_script_message_handler(m_content.get(), kMessageHandler);
    m_signals.Connect(m_content.get(), (std::string("script-message-received::") + kMessageHandler).c_str(),
                      +[](WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer self) {
                          static_cast<PageNotifications*>(self)->OnScriptMessage(message);
                      }, this);
}

PageNotifications::~PageNotifications() {
    m_signals.DisconnectAll();
    webkit_user_content_manager_unregister_script_message_handler(m_content.get(), kMessageHandler);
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

void PageNotifications::OnScriptMessage(WebKitJavascriptResult* message) {
    // Pages may post anything: only {title, body, tag, icon}, all strings, is taken.
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    if (value == nullptr || !jsc_value_is_object(value)) {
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
