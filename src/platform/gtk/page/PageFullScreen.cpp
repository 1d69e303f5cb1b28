#include "PageFullScreen.h"

namespace platform::gtk {

PageFullScreen::PageFullScreen(WebKitWebView* view, WebViewEvents& events) : m_events(events) {
    m_signals.Connect(view, "enter-fullscreen", +[](WebKitWebView*, gpointer self) -> gboolean {
        static_cast<PageFullScreen*>(self)->m_events.OnEnterFullScreen();
        return TRUE;  // the element still fills the view; the window is the owner's
    }, this);
    m_signals.Connect(view, "leave-fullscreen", +[](WebKitWebView*, gpointer self) -> gboolean {
        static_cast<PageFullScreen*>(self)->m_events.OnLeaveFullScreen();
        return TRUE;
    }, this);
}

}  // namespace platform::gtk
