#pragma once

#include <webkit2/webkit2.h>

#include "../../WebView.h"
#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

class PageFeatures;
class TopDocumentLoad;

// What a view lets its pages load, deciding for the engine: a window asked for (the page's
// target=_blank or window.open, a middle click or Ctrl+click) goes to the owner and no
// window is made; what the player dropped outside the page's drop zones stays outside; every
// other navigation is the owner's BeforeNavigate2 to allow or cancel; and of each answer,
// what the engine can show is shown, an error answer fails as the error it is, and anything
// else is a file the player is asked about. The addresses it takes out of the page's loads
// are noted with the top document's load, whose failure they then are not.
class NavigationPolicy {
public:
    NavigationPolicy(WebKitWebView* view, WebViewEvents& events, TopDocumentLoad& load, PageFeatures& features);
    NavigationPolicy(const NavigationPolicy&) = delete;
    NavigationPolicy& operator=(const NavigationPolicy&) = delete;

private:
    gboolean Decide(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    gboolean DecideResponse(WebKitResponsePolicyDecision* decision);
    void OnWindowOpen(WebKitNavigationAction* action);

    WebViewEvents& m_events;
    TopDocumentLoad& m_load;
    PageFeatures& m_features;
    SignalConnections m_signals;
};

}  // namespace platform::gtk
