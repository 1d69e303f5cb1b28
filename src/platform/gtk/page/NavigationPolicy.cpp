#include "NavigationPolicy.h"

#include <string>

#include "../../AddressForLog.h"
#include "../../Platform.h"
#include "NewWindowClick.h"
#include "PageFeatures.h"
#include "TopDocumentLoad.h"

namespace platform::gtk {

namespace {
UserGesture GestureOf(WebKitNavigationAction* action) {
    return webkit_navigation_action_is_user_gesture(action) ? UserGesture::Present : UserGesture::Absent;
}

bool IsAttachment(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    char* disposition = nullptr;
    if (headers == nullptr || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) {
        return false;
    }
    const GCharPtr owned(disposition);
    return g_ascii_strcasecmp(disposition, "attachment") == 0;
}

}  // namespace

NavigationPolicy::NavigationPolicy(WebKitWebView* view, WebViewEvents& events, TopDocumentLoad& load,
                                   PageFeatures& features)
    : m_events(events), m_load(load), m_features(features) {
    m_signals.Connect(view, "decide-policy",
                      +[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer self) -> gboolean {
                          return static_cast<NavigationPolicy*>(self)->Decide(decision, type);
                      }, this);
    // window.open comes here (target=_blank links come as a decision first): the owner
    // decides what becomes of the address, and no window is made.
    m_signals.Connect(view, "create", +[](WebKitWebView*, WebKitNavigationAction* action, gpointer self) -> GtkWidget* {
        static_cast<NavigationPolicy*>(self)->OnWindowOpen(action);
        return nullptr;
    }, this);
}

void NavigationPolicy::OnWindowOpen(WebKitNavigationAction* action) {
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const gchar* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    if (uri != nullptr && *uri != '\0') {
        m_events.OnNewWindow(uri, GestureOf(action));
    }
}

gboolean NavigationPolicy::Decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        return DecideResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const gchar* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    const std::string address = uri != nullptr ? uri : "";
    const UserGesture gesture = GestureOf(action);
    // Keep the decision alive: the handlers below may run nested loops.
    GObjectPtr<WebKitPolicyDecision> hold(WEBKIT_POLICY_DECISION(g_object_ref(decision)));
    // A middle click or Ctrl+click on a link asks for a window, as the page's own
    // target=_blank does: the game stays where it is.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || IsNewWindowClick(action)) {
        webkit_policy_decision_ignore(decision);
        m_events.OnNewWindow(address, gesture);
        return TRUE;
    }
    // What the player dropped outside the page's drop zones stays outside the view.
    if (m_features.drops.TakesDropLoad(action, address)) {
        Current().Logger().Write(LogLevel::Debug, "a drop on the page is not loaded in its place: " + AddressForLog(address));
        m_load.NoteTaken(address);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (m_events.OnBeforeNavigate2(address) == NavigationDecision::Cancel) {
        m_load.NoteTaken(address);
        webkit_policy_decision_ignore(decision);
    } else {
        m_features.downloads.NoteNavigation(address, gesture);
        webkit_policy_decision_use(decision);
    }
    return TRUE;
}

gboolean NavigationPolicy::DecideResponse(WebKitResponsePolicyDecision* decision) {
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const guint status = webkit_uri_response_get_status_code(response);
    if (webkit_response_policy_decision_is_main_frame_main_resource(decision) && status >= 400) {
        m_load.OnAnswerStatus(static_cast<int>(status));
    }
    // Nothing to show in a 204 or 205: the engine keeps the page, as browsers do.
    if (status == 204 || status == 205) {
        return FALSE;
    }
    if (webkit_response_policy_decision_is_mime_type_supported(decision) && !IsAttachment(response)) {
        m_features.zoom.NoteShowing(decision);
        return FALSE;
    }
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(decision);
    const gchar* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    // An error answer is no file, whatever it carries: its load fails as the error it is.
    if (status >= 400) {
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        return TRUE;
    }
    // A file: the page stays as it is and the player is asked (PageDownloads); the load that
    // brought it ends as a policy error, which is no fault of the page.
    m_load.NoteTaken(uri != nullptr ? uri : "");
    webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
    return TRUE;
}

}  // namespace platform::gtk
