#pragma once

#include <webkit2/webkit2.h>

#include "../../WebView.h"
#include "../../glib/GObjectPtr.h"
#include "PageFeature.h"

namespace platform::gtk {

// A view's element full screen, reported to the view's owner. The engine makes the element
// fill the view, and takes it out on its own Escape or when the toplevel leaves full screen.
// The window's part is the owner's, so the engine's own (the toplevel made full screen
// behind the owner's back) is refused.
class PageFullScreen final : public PageFeature {
public:
    PageFullScreen(WebKitWebView* view, WebViewEvents& events);
    PageFullScreen(const PageFullScreen&) = delete;
    PageFullScreen& operator=(const PageFullScreen&) = delete;

private:
    WebViewEvents& m_events;
    SignalConnections m_signals;
};

}  // namespace platform::gtk
