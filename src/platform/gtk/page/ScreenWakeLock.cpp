/*
 * Gives the top document a screen wake lock backed by the desktop's inhibition instead of the
 * engine's. The page's script posts to one message channel: a hello makes the view send the random
 * token into the top document, and requests and releases then carry that token and the document's
 * own name. Requests wait in m_pending until DesktopInhibit answers, then are granted into m_locks
 * or refused. The inhibition is released once no locks and no requests remain. EndAll clears all
 * of this, and tells the page only when asked to and locks were held.
 */
#include "ScreenWakeLock.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>

#include "../../Platform.h"
#include "PageScripts.h"
#include "TopDocumentLoad.h"
#include "ViewUserContent.h"

// Last: X11's headers define names (None) that the client's headers use.
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace platform::gtk {

namespace {

constexpr const char* kChannel = "varnholtWakeLock";
constexpr const char* kPermissionName = "screen-wake-lock";

// Takes a reference of its own, so the reply outlives the message handler while the desktop
// decides. The last Pending holding it unrefs it.
std::shared_ptr<WebKitScriptMessageReply> KeepReply(WebKitScriptMessageReply* reply) {
    return {webkit_script_message_reply_ref(reply), webkit_script_message_reply_unref};
}

void Refuse(WebKitScriptMessageReply& reply, const char* why) {
    webkit_script_message_reply_return_error_message(&reply, why);
}

void Grant(WebKitScriptMessageReply& reply, JSCValue* yes) { webkit_script_message_reply_return_value(&reply, yes); }

// Gives nothing for a missing or non-string property. A string whose text comes back null becomes
// empty rather than nothing.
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
    // Only whole numbers from 1 to 4294967295 pass, so the cast cannot wrap. 0, 2.5, -3 and NaN
    // give no number: NaN fails both comparisons, and the negated test catches it.
    if (!(number >= 1 && number <= 4294967295.0) || std::floor(number) != number) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(number);
}

}  // namespace

// The token is a fresh random UUID per view. The inhibit's callbacks send the desktop's answer to
// OnDesktopAnswer and its end of the inhibition to EndAll, with the page told.
ScreenWakeLock::ScreenWakeLock(WebKitWebView* view, GDBusConnection* bus, WebViewEvents& events,
                               const TopDocumentLoad& topDocument, ViewUserContent& content)
    : m_view(view),
      m_events(events),
      m_topDocument(topDocument),
      m_channel(webkit_web_view_get_user_content_manager(view), kChannel, nullptr,
                [this](JSCValue* message, WebKitScriptMessageReply* reply) { OnMessage(message, reply); }),
      m_token(GCharPtr(g_uuid_string_random()).get()),
      m_inhibit(bus, [this](DesktopInhibit::Outcome outcome) { OnDesktopAnswer(outcome); },
                [this] { EndAll(TellPage::Yes); }) {
    // The engine's own lock, which frames of the page still find: refused, as a browser
    // refuses a lock the desktop cannot keep.
    m_signals.Connect(view, "query-permission-state",
                      +[](WebKitWebView*, WebKitPermissionStateQuery* query, gpointer) -> gboolean {
                          // Only the wake lock's permission is decided here. Returning FALSE
                          // leaves every other query to the engine's other handlers.
                          if (g_strcmp0(webkit_permission_state_query_get_name(query), kPermissionName) != 0) {
                              return FALSE;
                          }
                          webkit_permission_state_query_finish(query, WEBKIT_PERMISSION_STATE_DENIED);
                          return TRUE;
                      }, this);
    m_signals.Connect(view, "web-process-terminated",
                      +[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
                          // The dead process took the page's documents with it, so there is no
                          // page to tell.
                          static_cast<ScreenWakeLock*>(self)->EndAll(TellPage::No);
                      }, this);
    content.Keep(PageScript());
}

ScreenWakeLock::~ScreenWakeLock() {
    // Disconnected first, so no engine signal can reach this object while it ends its locks.
    m_signals.DisconnectAll();
    EndAll(TellPage::No);
}

void ScreenWakeLock::OnTopDocumentCommitted(const std::string&) {
    // The old document's locks go with it, and the new document is not told of locks it never
    // held.
    EndAll(TellPage::No);
}

UserScriptPtr ScreenWakeLock::PageScript() {
    return PageUserScript("wake-lock.js", WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr);
}

void ScreenWakeLock::OnMessage(JSCValue* message, WebKitScriptMessageReply* reply) {
    // A document's script says hello as it starts: the token goes to the top document alone,
    // whichever frame said it.
    if (jsc_value_is_string(message)) {
        const GCharPtr text(jsc_value_to_string(message));
        if (text && std::string(text.get()) == "hello") {
            StepInPage("accept");
            // Returning the message itself resolves the script's hello with its own greeting.
            webkit_script_message_reply_return_value(reply, message);
            return;
        }
    }
    // Any frame may post here: only the top document's script knows the token.
    const std::optional<std::string> token =
        jsc_value_is_object(message) ? StringProperty(message, "token") : std::nullopt;
    const std::optional<std::string> document = token ? StringProperty(message, "document") : std::nullopt;
    // A wrong or missing token, or a missing or empty document name, refuses the message before
    // any lock number is read.
    if (!token || *token != m_token || !document || document->empty()) {
        Refuse(*reply, "Not allowed.");
        return;
    }
    // The answer a granted request gets, made where the message was read.
    GObjectPtr<JSCValue> yes = AdoptObject(jsc_value_new_boolean(jsc_value_get_context(message), TRUE));
    // A message naming a valid request number is taken as a request, even if it also names a
    // release.
    if (const std::optional<std::uint32_t> id = LockNumber(message, "request")) {
        OnRequest({*document, *id, KeepReply(reply), std::move(yes)});
    } else if (const std::optional<std::uint32_t> released = LockNumber(message, "release")) {
        OnRelease(*document, *released);
        Grant(*reply, yes.get());
    } else {
        Refuse(*reply, "Not allowed.");
    }
}

void ScreenWakeLock::OnRequest(Pending request) {
    // An empty origin means no top document is known, so the owner is not asked. Any answer but
    // Allow refuses the request.
    if (m_topDocument.Origin().empty() ||
        m_events.OnScreenWakeLockRequested(m_topDocument.Origin()) != PermissionDecision::Allow) {
        Refuse(*request.reply, "The screen is not kept on for this page.");
        return;
    }
    // Only the top document asks; another one speaking took its place.
    if (request.document != m_document) {
        // The replaced document's granted locks and waiting requests end without telling the page.
        EndAll(TellPage::No);
        m_document = request.document;
    }
    m_pending.push_back(std::move(request));
    // When the inhibition is already held, the request is granted at once through the same path as
    // a desktop answer. Otherwise the desktop is asked, and OnDesktopAnswer runs when it replies.
    if (m_inhibit.Held()) {
        OnDesktopAnswer(DesktopInhibit::Outcome::Held);
    } else {
        m_inhibit.Acquire(WindowHandle());
    }
}

void ScreenWakeLock::OnRelease(const std::string& document, std::uint32_t id) {
    // A release from another document, or of a number not held, changes nothing. A second release
    // of the same number finds nothing to erase.
    if (document != m_document || m_locks.erase(id) == 0) {
        return;
    }
    // The inhibition goes only when no lock is held and no request still waits for the desktop.
    if (m_locks.empty() && m_pending.empty()) {
        m_inhibit.Release();
    }
}

void ScreenWakeLock::OnDesktopAnswer(DesktopInhibit::Outcome outcome) {
    // All waiting requests get this one answer, and the member list starts empty again.
    std::vector<Pending> answered = std::exchange(m_pending, {});
    for (Pending& request : answered) {
        // A request is granted only if the desktop holds the inhibition and the request's document
        // still holds the locks.
        if (outcome == DesktopInhibit::Outcome::Held && request.document == m_document) {
            m_locks.insert(request.id);
            Grant(*request.reply, request.granted.get());
        } else {
            Refuse(*request.reply, "The desktop does not keep the screen on.");
        }
    }
    // After a refusal with no earlier locks, both are empty and the inhibition is let go.
    if (m_locks.empty() && m_pending.empty()) {
        m_inhibit.Release();
    }
}

void ScreenWakeLock::EndAll(TellPage tell) {
    // Waiting requests are refused before the state is cleared, so every waiting call in the page
    // gets an answer.
    for (Pending& request : std::exchange(m_pending, {})) {
        Refuse(*request.reply, "The page's screen wake locks ended.");
    }
    const bool hadLocks = !m_locks.empty();
    m_locks.clear();
    m_document.clear();
    m_inhibit.Release();
    // The page runs endAll only when it held a granted lock and is still there to hear it.
    if (hadLocks && tell == TellPage::Yes) {
        StepInPage("endAll");
    }
}

void ScreenWakeLock::StepInPage(const char* step) {
    GVariantBuilder arguments;
    // An a{sv} dictionary: its keys step and token become the names of the script's arguments.
    g_variant_builder_init(&arguments, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&arguments, "{sv}", "step", g_variant_new_string(step));
    g_variant_builder_add(&arguments, "{sv}", "token", g_variant_new_string(m_token.c_str()));
    CallInPage(m_view, "wake-lock-step.js", g_variant_builder_end(&arguments), nullptr);
}

std::string ScreenWakeLock::WindowHandle() const {
#ifdef GDK_WINDOWING_X11
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(m_view));
    // Only a view inside a toplevel window has a window to name. A view without one gives empty
    // text.
    GdkWindow* window = gtk_widget_is_toplevel(toplevel) ? gtk_widget_get_window(toplevel) : nullptr;
    if (window != nullptr && GDK_IS_X11_WINDOW(window)) {
        char handle[32];
        // The portal names an X11 window as "x11:" followed by its XID in hex, so XID 0x3a00007
        // gives "x11:3a00007".
        std::snprintf(handle, sizeof handle, "x11:%lx", static_cast<unsigned long>(gdk_x11_window_get_xid(window)));
        return handle;
    }
#endif
    // Elsewhere the portal asks nothing of its own for an inhibition: no window is needed.
    return {};
}

}  // namespace platform::gtk
