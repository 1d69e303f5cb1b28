#pragma once

#include <webkit2/webkit2.h>

#include "../WebView.h"
#include "../glib/GObjectPtr.h"

namespace platform::gtk {

// A view's element full screen. The engine makes the element fill the view and leaves it on
// its own Escape; the window's part is the view owner's, so the engine's own (the toplevel
// made full screen behind the owner's back) is refused. The client can take the page out
// of it too.
class PageFullScreen {
public:
    PageFullScreen(WebKitWebView* view, WebViewEvents& events);
    PageFullScreen(const PageFullScreen&) = delete;
    PageFullScreen& operator=(const PageFullScreen&) = delete;

    // The page's element leaves full screen, if one is in it; the engine then reports it.
    void Leave();

private:
    GObjectPtr<WebKitWebView> m_view;
    WebViewEvents& m_events;
    SignalConnections m_signals;
};

}  // namespace platform::gtk
