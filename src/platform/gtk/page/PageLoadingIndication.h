#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "../../Geometry.h"
#include "../../glib/GObjectPtr.h"
#include "../../glib/ScopedSource.h"

namespace platform::gtk {

class ControlLayer;
class GtkLoadingIndicator;

// The loading indication of one web view: it covers a place of the window until the view's
// first page (or the error page in its place) has produced a frame, and then goes for good,
// so later loads of that view (a reload, a link) keep their last page on screen instead.
// A page that has not come after a while is said to be slow, with a "重试" beside the ring.
// A script at the end of the top document tells of the frame; it goes with the indication,
// so later pages carry nothing of it.
class PageLoadingIndication {
public:
    // `retry` loads the page again when the player asks, once the page has been slow.
    PageLoadingIndication(std::shared_ptr<ControlLayer> layer, std::function<void()> retry);
    ~PageLoadingIndication();
    PageLoadingIndication(const PageLoadingIndication&) = delete;
    PageLoadingIndication& operator=(const PageLoadingIndication&) = delete;

    // Shows it at this place of the window, or moves it there; nothing once a page has painted.
    void ShowAt(const Rect& rectInWindow);
    // The view's engine content exists (the view is already in the layer): the indication
    // stays above the view and listens there for the first frame.
    void Attach(WebKitUserContentManager* content);
    // The view's user scripts were all removed: adds its own again while it still shows.
    void AddScript();
    // The view goes: the indication goes with it and never shows again.
    void Withdraw();

private:
    void WatchForFirstFrame();
    void ListenForFirstFrame();
    void OnFirstFrame();
    void OnSlow();

    std::shared_ptr<ControlLayer> m_layer;
    std::unique_ptr<GtkLoadingIndicator> m_indicator;
    GObjectPtr<WebKitUserContentManager> m_content;
    std::unique_ptr<WebKitUserScript, void (*)(WebKitUserScript*)> m_script{nullptr, webkit_user_script_unref};
    SignalConnections m_signals;
    std::function<void()> m_retry;
    ScopedSource m_slow;
    bool m_listening = false;
    bool m_finished = false;
};

}  // namespace platform::gtk
