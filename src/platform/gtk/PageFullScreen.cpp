#include "PageFullScreen.h"

namespace platform::gtk {

namespace {
// In a world of the client's own, so that a page that replaced exitFullscreen cannot keep it.
constexpr const char* kScriptWorld = "varnholt-client";
constexpr const char* kLeaveScript = "if (document.fullscreenElement) document.exitFullscreen().catch(() => {});";
}  // namespace

PageFullScreen::PageFullScreen(WebKitWebView* view, WebViewEvents& events)
    : m_view(RetainObject(view)), m_events(events) {
    m_signals.Connect(view, "enter-fullscreen", +[](WebKitWebView*, gpointer self) -> gboolean {
        static_cast<PageFullScreen*>(self)->m_events.OnEnterFullScreen();
        return TRUE;  // the element still fills the view; the window is the owner's
    }, this);
    m_signals.Connect(view, "leave-fullscreen", +[](WebKitWebView*, gpointer self) -> gboolean {
        static_cast<PageFullScreen*>(self)->m_events.OnLeaveFullScreen();
        return TRUE;
    }, this);
}

void PageFullScreen::Leave() {
    webkit_web_view_evaluate_javascript(m_view.get(), kLeaveScript, -1, kScriptWorld, nullptr, nullptr, nullptr,
                                        nullptr);
}

}  // namespace platform::gtk
