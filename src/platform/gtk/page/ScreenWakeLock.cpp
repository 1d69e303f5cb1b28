#include "ScreenWakeLock.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "../../Platform.h"
#include "TopDocumentLoad.h"
#include "ViewUserContent.h"
#include "ScriptText.h"

// Last: X11's headers define names (None) that the client's headers use.
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace platform::gtk {

namespace {

constexpr const char* kChannel = "varnholtWakeLock";
constexpr const char* kPermissionName = "screen-wake-lock";
// What the top document's script hears when the view ends its locks.
constexpr const char* kEndedEvent = "varnholt-screen-wake-locks-ended";

// The top document's navigator.wakeLock.request: it asks the view and resolves with a
// sentinel once the desktop keeps the screen on, or rejects as browsers refuse a lock. Its
// locks end when the page hides or goes, as the standard has it, and when the view says so.
// What it uses is taken before the page's own scripts run, which may replace built-ins (old
// libraries replace Array.from, for one): a page's goodbye must not depend on them.
constexpr const char* kPageScript = R"JS((function () {
  'use strict';
  var handlers = window.webkit && window.webkit.messageHandlers;
  var channel = handlers && handlers[@CHANNEL@];
  if (!channel || typeof WakeLock !== 'function') { return; }
  var apply = Reflect.apply, post = channel.postMessage, listen = EventTarget.prototype.addEventListener,
      dispatch = EventTarget.prototype.dispatchEvent, EventType = Event, Refusal = DOMException,
      WrongType = TypeError, Text = String, PromiseType = Promise, resolve = Promise.resolve,
      reject = Promise.reject, then = Promise.prototype.then, mapGet = Map.prototype.get,
      mapSet = Map.prototype.set, mapDelete = Map.prototype.delete, mapForEach = Map.prototype.forEach,
      visibility = Object.getOwnPropertyDescriptor(Document.prototype, 'visibilityState').get,
      later = window.setTimeout, nativeSentinel = window.WakeLockSentinel, token = @TOKEN@;
  var words = crypto.getRandomValues(new Uint32Array(4));
  var documentName = [words[0], words[1], words[2], words[3]].map(function (w) { return w.toString(16); }).join('-');
  // endedThrough: the view ended every lock asked for up to it, granted ones whose answer is
  // still on its way to this page included (the answer and the end travel apart).
  var held = new Map(), last = 0, endedThrough = 0;
  function visible() { return apply(visibility, document, []) === 'visible'; }
  function send(id, what) {
    var message = what === 'request' ? {token: token, document: documentName, request: id}
                                     : {token: token, document: documentName, release: id};
    return apply(post, channel, [message]);
  }
  function forget(promise) { apply(then, promise, [undefined, function () {}]); }
  function refusal(message) { return new Refusal(message, 'NotAllowedError'); }
  class WakeLockSentinel extends EventTarget {
    #id; #released = false; #onrelease = null;
    constructor(id) {
      super();
      this.#id = id;
      var self = this;
      apply(listen, this, ['release', function (event) {
        var handler = self.#onrelease;
        if (typeof handler === 'function') { apply(handler, self, [event]); }
      }]);
    }
    get released() { return this.#released; }
    get type() { return 'screen'; }
    get onrelease() { return this.#onrelease; }
    set onrelease(handler) { this.#onrelease = typeof handler === 'function' ? handler : null; }
    release() { this.#end(); return apply(resolve, PromiseType, [undefined]); }
    #end() {
      if (this.#released || apply(mapGet, held, [this.#id]) !== this) { return; }
      this.#released = true;
      apply(mapDelete, held, [this.#id]);
      forget(send(this.#id, 'release'));
      apply(dispatch, this, [new EventType('release')]);
    }
    static endAll() {
      endedThrough = last;
      apply(mapForEach, held, [function (sentinel) { sentinel.#end(); }]);
    }
    // After the page has the sentinel in hand, so that it hears the release.
    static endSoon(sentinel) { apply(later, window, [function () { sentinel.#end(); }, 0]); }
  }
  if (typeof nativeSentinel === 'function') {
    Object.setPrototypeOf(WakeLockSentinel.prototype, nativeSentinel.prototype);
  }
  function request(type) {
    if (type !== undefined && Text(type) !== 'screen') {
      return apply(reject, PromiseType, [new WrongType("'" + Text(type) + "' is not a valid value for enumeration WakeLockType.")]);
    }
    if (!visible()) { return apply(reject, PromiseType, [refusal('The page is not visible.')]); }
    var id = ++last;
    return apply(then, send(id, 'request'), [function () {
      if (!visible()) {
        forget(send(id, 'release'));
        throw refusal('The page is not visible.');
      }
      var sentinel = new WakeLockSentinel(id);
      apply(mapSet, held, [id, sentinel]);
      if (id <= endedThrough) { WakeLockSentinel.endSoon(sentinel); }
      return sentinel;
    }, function (error) {
      throw refusal(typeof error === 'string' ? error : (error && error.message) || 'The screen is not kept on.');
    }]);
  }
  Object.defineProperty(WakeLock.prototype, 'request', {value: request, writable: true, enumerable: true, configurable: true});
  function endAll() { WakeLockSentinel.endAll(); }
  apply(listen, window, ['visibilitychange', function () { if (!visible()) { endAll(); } }, true]);
  apply(listen, window, ['pagehide', endAll, true]);
  apply(listen, window, [@ENDED@, endAll, true]);
})();)JS";

std::string Replaced(std::string text, const std::string& mark, const std::string& value) {
    const std::size_t at = text.find(mark);
    return at == std::string::npos ? text : text.replace(at, mark.size(), value);
}

std::shared_ptr<WebKitScriptMessageReply> KeepReply(WebKitScriptMessageReply* reply) {
    return {webkit_script_message_reply_ref(reply), webkit_script_message_reply_unref};
}

void Refuse(WebKitScriptMessageReply& reply, const char* why) {
    webkit_script_message_reply_return_error_message(&reply, why);
}

void Grant(WebKitScriptMessageReply& reply, JSCValue* yes) { webkit_script_message_reply_return_value(&reply, yes); }

std::optional<std::string> StringProperty(JSCValue* object, const char* name) {
    const GObjectPtr<JSCValue> value = AdoptObject(jsc_value_object_get_property(object, name));
    if (!value || !jsc_value_is_string(value.get())) {
        return std::nullopt;
    }
    const GCharPtr text(jsc_value_to_string(value.get()));
    return std::string(text ? text.get() : "");
}

// A lock's number, when the message names one under this name.
std::optional<std::uint32_t> LockNumber(JSCValue* object, const char* name) {
    const GObjectPtr<JSCValue> value = AdoptObject(jsc_value_object_get_property(object, name));
    if (!value || !jsc_value_is_number(value.get())) {
        return std::nullopt;
    }
    const double number = jsc_value_to_double(value.get());
    if (!(number >= 1 && number <= 4294967295.0) || std::floor(number) != number) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

}  // namespace

ScreenWakeLock::ScreenWakeLock(WebKitWebView* view, GDBusConnection* bus, WebViewEvents& events,
                               const TopDocumentLoad& topDocument, ViewUserContent& content)
    : m_view(view),
      m_events(events),
      m_topDocument(topDocument),
      m_content(RetainObject(webkit_web_view_get_user_content_manager(view))),
      m_token(GCharPtr(g_uuid_string_random()).get()),
      m_script(Replaced(Replaced(Replaced(kPageScript, "@CHANNEL@", ScriptString(kChannel)), "@TOKEN@",
                                 ScriptString(m_token)),
                        "@ENDED@", ScriptString(kEndedEvent))),
      m_inhibit(bus, [this](DesktopInhibit::Outcome outcome) { OnDesktopAnswer(outcome); },
                [this] { EndAll(TellPage::Yes); }) {
    m_signals.Connect(m_content.get(), (std::string("script-message-with-reply-received::") + kChannel).c_str(),
                      +[](WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply,
                          gpointer self) -> gboolean {
                          return static_cast<ScreenWakeLock*>(self)->OnMessage(message, reply);
                      }, this);
    webkit_user_content_manager_register_script_message_handler_with_reply(m_content.get(), kChannel, nullptr);
    // The engine's own lock, which frames of the page still find: refused, as a browser
    // refuses a lock the desktop cannot keep.
    m_signals.Connect(view, "query-permission-state",
                      +[](WebKitWebView*, WebKitPermissionStateQuery* query, gpointer) -> gboolean {
                          if (g_strcmp0(webkit_permission_state_query_get_name(query), kPermissionName) != 0) {
                              return FALSE;
                          }
                          webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_DENIED);
                          return TRUE;
                      }, this);
    m_signals.Connect(view, "web-process-terminated",
                      +[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
                          static_cast<ScreenWakeLock*>(self)->EndAll(TellPage::No);
                      }, this);
    content.Keep(m_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME);
}

ScreenWakeLock::~ScreenWakeLock() {
    m_signals.DisconnectAll();
    webkit_user_content_manager_unregister_script_message_handler(m_content.get(), kChannel);
    EndAll(TellPage::No);
}

void ScreenWakeLock::OnTopDocumentCommitted(const std::string&) {
    EndAll(TellPage::No);
}

gboolean ScreenWakeLock::OnMessage(JSCValue* message, WebKitScriptMessageReply* reply) {
    // Any frame may post here: only the top document's script knows the token.
    const std::optional<std::string> token =
        jsc_value_is_object(message) ? StringProperty(message, "token") : std::nullopt;
    const std::optional<std::string> document = token ? StringProperty(message, "document") : std::nullopt;
    if (!token || *token != m_token || !document || document->empty()) {
        Refuse(*reply, "Not allowed.");
        return TRUE;
    }
    // The answer a granted request gets, made where the message was read.
    GObjectPtr<JSCValue> yes = AdoptObject(jsc_value_new_boolean(jsc_value_get_context(message), TRUE));
    if (const std::optional<std::uint32_t> id = LockNumber(message, "request")) {
        OnRequest({*document, *id, KeepReply(reply), std::move(yes)});
    } else if (const std::optional<std::uint32_t> released = LockNumber(message, "release")) {
        OnRelease(*document, *released);
        Grant(*reply, yes.get());
    } else {
        Refuse(*reply, "Not allowed.");
    }
    return TRUE;
}

void ScreenWakeLock::OnRequest(Pending request) {
    if (m_topDocument.Origin().empty() ||
        m_events.OnScreenWakeLockRequested(m_topDocument.Origin()) != PermissionDecision::Allow) {
        Refuse(*request.reply, "The screen is not kept on for this page.");
        return;
    }
    // Only the top document asks; another one speaking took its place.
    if (request.document != m_document) {
        EndAll(TellPage::No);
        m_document = request.document;
    }
    m_pending.push_back(std::move(request));
    if (m_inhibit.Held()) {
        OnDesktopAnswer(DesktopInhibit::Outcome::Held);
    } else {
        m_inhibit.Acquire(WindowHandle());
    }
}

void ScreenWakeLock::OnRelease(const std::string& document, std::uint32_t id) {
    if (document != m_document || m_locks.erase(id) == 0) {
        return;
    }
    if (m_locks.empty() && m_pending.empty()) {
        m_inhibit.Release();
    }
}

void ScreenWakeLock::OnDesktopAnswer(DesktopInhibit::Outcome outcome) {
    std::vector<Pending> answered = std::exchange(m_pending, {});
    for (Pending& request : answered) {
        if (outcome == DesktopInhibit::Outcome::Held && request.document == m_document) {
            m_locks.insert(request.id);
            Grant(*request.reply, request.granted.get());
        } else {
            Refuse(*request.reply, "The desktop does not keep the screen on.");
        }
    }
    if (m_locks.empty() && m_pending.empty()) {
        m_inhibit.Release();
    }
}

void ScreenWakeLock::EndAll(TellPage tell) {
    for (Pending& request : std::exchange(m_pending, {})) {
        Refuse(*request.reply, "The page's screen wake locks ended.");
    }
    const bool hadLocks = !m_locks.empty();
    m_locks.clear();
    m_document.clear();
    m_inhibit.Release();
    if (hadLocks && tell == TellPage::Yes) {
        const std::string script = "window.dispatchEvent(new Event(" + ScriptString(kEndedEvent) + "));";
        webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }
}

std::string ScreenWakeLock::WindowHandle() const {
#ifdef GDK_WINDOWING_X11
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(m_view));
    GdkWindow* window = gtk_widget_is_toplevel(toplevel) ? gtk_widget_get_window(toplevel) : nullptr;
    if (window != nullptr && GDK_IS_X11_WINDOW(window)) {
        char handle[32];
        std::snprintf(handle, sizeof handle, "x11:%lx", static_cast<unsigned long>(gdk_x11_window_get_xid(window)));
        return handle;
    }
#endif
    // Elsewhere the portal asks nothing of its own for an inhibition: no window is needed.
    return {};
}

}  // namespace platform::gtk
