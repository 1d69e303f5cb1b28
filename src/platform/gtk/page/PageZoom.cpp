#include "PageZoom.h"

#include <cmath>
#include <utility>
#include <string>

#include "../../Platform.h"
#include "../controls/ControlLayer.h"
#include "PageOrigin.h"
#include "ViewUserContent.h"

namespace platform::gtk {

namespace {

constexpr const char* kWorld = "varnholt-zoom";
constexpr const char* kWheelHandler = "varnholtZoom";

// One Ctrl + wheel turn the page's listeners left: its scroll cancelled and a step asked. The
// last listener on the window, added for each turn as it starts, sees what every listener of
// the page did with it. Only a cancelable turn is the client's: the page could have cancelled
// it. A wheel's notch is 120 in wheelDeltaY whatever the view's size (deltaY grows with the
// view's height); smooth turns (a touchpad) add up to a step as a notch does. Only the player's
// own turns count: a page's script can dispatch a WheelEvent of its own, which is never
// trusted, and whose isTrusted it cannot forge, not even in this world's view of the event.
constexpr const char* kWheelScript = R"((function () {
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.varnholtZoom;
  if (!handler) return;
  var turn = null, gathered = 0;
  function afterThePage(e) {
    removeEventListener('wheel', afterThePage);
    if (e !== turn) return;
    turn = null;
    if (e.defaultPrevented || !e.cancelable) return;
    e.preventDefault();
    if (gathered * e.wheelDeltaY < 0) gathered = 0;
    gathered += e.wheelDeltaY;
    if (Math.abs(gathered) < 120) return;
    gathered = 0;
    handler.postMessage(e.wheelDeltaY > 0 ? 'in' : 'out');
  }
  addEventListener('wheel', function (e) {
    if (!e.isTrusted || !e.ctrlKey || !e.wheelDeltaY) return;
    turn = e;
    removeEventListener('wheel', afterThePage);
    addEventListener('wheel', afterThePage, {passive: false});
  }, {capture: true, passive: false});
})();)";

bool WithCtrlAlone(guint state) {
    constexpr guint kOthers = GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK;
    return (state & GDK_CONTROL_MASK) != 0 && (state & kOthers) == 0;
}

}  // namespace

PageZoom::PageZoom(WebKitWebView* view, std::shared_ptr<ControlLayer> layer, ViewUserContent& content,
                   WebViewEvents& events, PlayerZoom player, double factor)
    : m_content(content),
      m_events(events),
      m_indication(std::move(layer)),
      m_view(view),
      m_manager(RetainObject(webkit_web_view_get_user_content_manager(view))),
      m_factor(factor) {
    webkit_web_view_set_zoom_level(view, factor);
    SetPlayerZoom(player);
}

PageZoom::~PageZoom() {
    m_signals.DisconnectAll();
    if (m_player == PlayerZoom::On) {
        webkit_user_content_manager_unregister_script_message_handler_in_world(m_manager.get(), kWheelHandler, kWorld);
    }
}

void PageZoom::SetPlayerZoom(PlayerZoom zoom) {
    if (zoom == m_player || zoom == PlayerZoom::Off) {
        return;  // once on, for the view's life
    }
    m_player = zoom;
    if (!std::exchange(m_scriptKept, true)) {
        WebKitUserScript* script = webkit_user_script_new_for_world(kWheelScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld,
                                                                    nullptr, nullptr);
        m_content.Keep(script);
        webkit_user_script_unref(script);
    }
    RegisterWheelHandler();
}

void PageZoom::RegisterWheelHandler() {
    webkit_user_content_manager_register_script_message_handler_in_world(m_manager.get(), kWheelHandler, kWorld);
    m_signals.Connect(m_manager.get(), (std::string("script-message-received::") + kWheelHandler).c_str(),
                      +[](WebKitUserContentManager*, WebKitJavascriptResult* message, gpointer self) {
                          static_cast<PageZoom*>(self)->OnWheelMessage(message);
                      }, this);
}

void PageZoom::SetFactor(double factor) {
    const bool changed = factor != m_factor;
    m_factor = factor;
    webkit_web_view_set_zoom_level(m_view, factor);
    if (changed) {
        m_indication.Show(static_cast<int>(std::lround(factor * 100)));
    }
}

void PageZoom::NoteShowing(WebKitResponsePolicyDecision* decision) {
    if (m_player != PlayerZoom::On || !webkit_response_policy_decision_is_main_frame_main_resource(decision)) {
        return;
    }
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(decision);
    const std::string origin = PageOrigin(request != nullptr ? webkit_uri_request_get_uri(request) : nullptr);
    if (!origin.empty()) {
        m_events.OnPageZoomNeeded(origin);
    }
}

std::optional<ZoomChange> PageZoom::ZoomKeyOf(const GdkEventKey& event) {
    if (!WithCtrlAlone(event.state)) {
        return std::nullopt;
    }
    switch (event.keyval) {
        case GDK_KEY_plus:
        case GDK_KEY_equal:
        case GDK_KEY_KP_Add: return ZoomChange::In;
        case GDK_KEY_minus:
        case GDK_KEY_underscore:
        case GDK_KEY_KP_Subtract: return ZoomChange::Out;
        case GDK_KEY_0:
        case GDK_KEY_KP_0: return ZoomChange::Reset;
        default: return std::nullopt;
    }
}

bool PageZoom::TakeKey(const GdkEventKey& event) {
    const std::optional<ZoomChange> change = m_player == PlayerZoom::On ? ZoomKeyOf(event) : std::nullopt;
    if (change) {
        Ask(*change);
    }
    return change.has_value();
}

void PageZoom::OnWheelMessage(WebKitJavascriptResult* message) {
    // Only the client's world can post here; still, only the two words are taken.
    JSCValue* value = webkit_javascript_result_get_js_value(message);
    if (value == nullptr || !jsc_value_is_string(value)) {
        return;
    }
    const GCharPtr text(jsc_value_to_string(value));
    const std::string word = text ? text.get() : "";
    if (word == "in" || word == "out") {
        Ask(word == "in" ? ZoomChange::In : ZoomChange::Out);
    }
}

void PageZoom::Ask(ZoomChange change) {
    if (m_player == PlayerZoom::On) {
        m_events.OnZoomAsked(change);
    }
}

}  // namespace platform::gtk
