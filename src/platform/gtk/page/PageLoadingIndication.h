#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>

#include "../../Geometry.h"
#include "../../glib/GObjectPtr.h"
#include "../../glib/ScopedSource.h"
#include "PageScripts.h"
#include "ScriptChannel.h"

namespace platform::gtk {

class ControlLayer;
class GtkLoadingIndicator;
class ViewUserContent;

// The loading indication of one web view: it covers a place of the window until the view's
// first page (or the error page in its place) has produced a frame, and then goes for good,
// so later loads of that view (a reload, a link) keep their last page on screen instead.
// A page that has not come after a while is said to be slow, with a "重试" beside the ring.
// A script at the end of the top document tells of the frame (page/scripts/painted.js); it
// goes with the indication, so later pages carry nothing of it.
class PageLoadingIndication {
public:
    // `retry` loads the page again when the player asks, once the page has been slow. The
    // script goes to the view's pages through `content`.
    PageLoadingIndication(std::shared_ptr<ControlLayer> layer, ViewUserContent& content, std::function<void()> retry);
    ~PageLoadingIndication();
    PageLoadingIndication(const PageLoadingIndication&) = delete;
    PageLoadingIndication& operator=(const PageLoadingIndication&) = delete;

    // Shows it at this place of the window, or moves it there; nothing once a page has painted.
    void ShowAt(const Rect& rectInWindow);
    // The view's engine content exists (the view is already in the layer): the indication
    // stays above the view and listens there for the first frame.
    void Attach(WebKitUserContentManager* content);
    // The view goes: the indication goes with it and never shows again.
    void Withdraw();

private:
    void WatchForFirstFrame();
    void ListenForFirstFrame();
    void OnFirstFrame();
    void OnSlow();

    std::shared_ptr<ControlLayer> m_layer;
    ViewUserContent& m_userContent;
    std::unique_ptr<GtkLoadingIndicator> m_indicator;
    GObjectPtr<WebKitUserContentManager> m_content;
    UserScriptPtr m_script;  // kept with the view's content while the indication waits
    std::unique_ptr<ScriptChannel> m_painted;
    std::function<void()> m_retry;
    ScopedSource m_slow;
    bool m_finished = false;
};

}  // namespace platform::gtk
