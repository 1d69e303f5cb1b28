#pragma once

#include <webkit2/webkit2.h>

#include "../../WebView.h"
#include "../../glib/GObjectPtr.h"
#include "PageFeature.h"

namespace platform::gtk {

class PageZoom;

// The keys a view's page saw first and left. The engine sends each key to the page and stops
// it there; one the page did not cancel (preventDefault) it hands back to GTK, which delivers
// it a second time, now past the view's own handler: only those come here. They are what a
// browser then uses itself: the player's zoom keys (Ctrl + plus, minus and 0) and F6, for the
// view's owner. What nobody here takes goes on as it would. (A wheel turn comes back so only
// from a page that cannot scroll; PageZoom takes Ctrl + wheel another way.)
class InputLeftByPage final : public PageFeature {
public:
    InputLeftByPage(WebKitWebView* view, PageZoom& zoom, WebViewEvents& events);
    InputLeftByPage(const InputLeftByPage&) = delete;
    InputLeftByPage& operator=(const InputLeftByPage&) = delete;

private:
    bool TakeKey(const GdkEventKey& event);

    PageZoom& m_zoom;
    WebViewEvents& m_events;
    SignalConnections m_signals;
};

}  // namespace platform::gtk
