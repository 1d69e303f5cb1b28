/*
 * Keeps a view's zoom level, and once the player's zoom is on, passes the player's zoom keys and
 * the wheel script's messages to the owner. SetPlayerZoom keeps the wheel script once and opens
 * its message channel. TakeKey and OnWheelMessage both lead through Ask, which checks the player
 * setting again before raising OnZoomAsked. SetFactor applies the owner's level and shows the new
 * percentage only when the level changed.
 */
#include "PageZoom.h"

#include <cmath>
#include <utility>
#include <string>

#include "../../Platform.h"
#include "../controls/ControlLayer.h"
#include "PageOrigin.h"
#include "PageScripts.h"
#include "ViewUserContent.h"

namespace platform::gtk {

namespace {

// The script world the wheel script runs in and the handler name its messages arrive under. The
// channel and the kept script both use the same world.
constexpr const char* kWorld = "varnholt-zoom";
constexpr const char* kWheelHandler = "varnholtZoom";

bool WithCtrlAlone(guint state) {
    // Alt, Super, Hyper and Meta must all be up, so Ctrl+Alt+plus is not taken as zoom. Shift is
    // not checked, so the shifted keysyms below still count.
    constexpr guint kOthers = GDK_MOD1_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK;
    return (state & GDK_CONTROL_MASK) != 0 && (state & kOthers) == 0;
}

}  // namespace

PageZoom::PageZoom(WebKitWebView* view, std::shared_ptr<ControlLayer> layer, ViewUserContent& content,
                   WebViewEvents& events, PlayerZoom player, double factor)
    : m_content(content), m_events(events), m_indication(std::move(layer)), m_view(view), m_factor(factor) {
    webkit_web_view_set_zoom_level(view, factor);
    SetPlayerZoom(player);
}

PageZoom::~PageZoom() = default;

void PageZoom::SetPlayerZoom(PlayerZoom zoom) {
    if (zoom == m_player || zoom == PlayerZoom::Off) {
        return;  // once on, for the view's life
    }
    m_player = zoom;
    // std::exchange sets the flag and returns its old value, so the script is kept only the first
    // time the zoom turns on.
    if (!std::exchange(m_scriptKept, true)) {
        m_content.Keep(PageUserScript("zoom-wheel.js", WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kWorld));
    }
    OpenWheelChannel();
}

void PageZoom::OpenWheelChannel() {
    m_wheel = std::make_unique<ScriptChannel>(webkit_web_view_get_user_content_manager(m_view), kWheelHandler, kWorld,
                                              [this](JSCValue* message) { OnWheelMessage(message); });
}

void PageZoom::SetFactor(double factor) {
    // Compared before assigning, so the same level sent again is applied to the engine without
    // showing the indication.
    const bool changed = factor != m_factor;
    m_factor = factor;
    webkit_web_view_set_zoom_level(m_view, factor);
    if (changed) {
        // The level shows as a whole percentage: a factor of 1.25 shows 125, and 0.9 shows 90.
        m_indication.Show(static_cast<int>(std::lround(factor * 100)));
    }
}

void PageZoom::NoteShowing(WebKitResponsePolicyDecision* decision) {
    // Only a main-frame main-resource answer names the top document about to show. Subframe and
    // subresource answers are ignored, as is every answer while the player's zoom is not On.
    if (m_player != PlayerZoom::On || !webkit_response_policy_decision_is_main_frame_main_resource(decision)) {
        return;
    }
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(decision);
    // A missing request or an address with no origin gives empty text, and then the owner is asked
    // nothing.
    const std::string origin = PageOrigin(request != nullptr ? webkit_uri_request_get_uri(request) : nullptr);
    if (!origin.empty()) {
        m_events.OnPageZoomNeeded(origin);
    }
}

std::optional<ZoomChange> PageZoom::ZoomKeyOf(const GdkEventKey& event) {
    if (!WithCtrlAlone(event.state)) {
        return std::nullopt;
    }
    // Each zoom key counts whether or not Shift is down, so plus and equal, minus and underscore
    // all map alike.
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
    // With the player's zoom not On, no key is taken and the key goes on its way unclaimed.
    const std::optional<ZoomChange> change = m_player == PlayerZoom::On ? ZoomKeyOf(event) : std::nullopt;
    if (change) {
        Ask(*change);
    }
    return change.has_value();
}

void PageZoom::OnWheelMessage(JSCValue* value) {
    // Only the client's world can post here; still, only the two words are taken.
    if (!jsc_value_is_string(value)) {
        return;
    }
    const GCharPtr text(jsc_value_to_string(value));
    // A null string becomes empty and matches neither word.
    const std::string word = text ? text.get() : "";
    if (word == "in" || word == "out") {
        Ask(word == "in" ? ZoomChange::In : ZoomChange::Out);
    }
}

void PageZoom::Ask(ZoomChange change) {
    // Every path to the owner passes this check, so nothing is asked while the player's zoom is
    // not On.
    if (m_player == PlayerZoom::On) {
        m_events.OnZoomAsked(change);
    }
}

}  // namespace platform::gtk
