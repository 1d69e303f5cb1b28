/*
 * Wraps a WebKit view widget behind the platform WebView interface and keeps the shared
 * ControlLayer alive for as long as the view exists. Several getters answer from stored members
 * instead of asking the engine: GetRect, HasDocument, and the silent flag. The private handlers
 * and the SignalConnections member tie the engine's callbacks to this object.
 */
#pragma once

#include <webkit2/webkit2.h>

#include "../WebView.h"
#include "../glib/GObjectPtr.h"

#include <memory>

namespace platform::gtk {

class WebSession;
class ControlLayer;

// A WebKitWebView at a pixel place in its window. Navigation policy decisions are the
// BeforeNavigate2 events; a finished load is DocumentComplete.
class GtkWebView final : public WebView {
public:
    GtkWebView(WebSession& session, std::shared_ptr<ControlLayer> layer, WebViewEvents& events);
    ~GtkWebView() override;

    void Navigate(const std::string& url) override;
    void Stop() override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    // Only stores the flag; this header itself does nothing else with it.
    void SetSilent(bool silent) override { m_silent = silent; }
    int GetReadyState() const override;
    bool HasDocument() const override { return m_hasDocument; }
    std::string GetLocation() const override;
    void MoveWindow(const Rect& rectInWindow) override;
    // Returns the stored m_rect rather than asking the widget for its allocation.
    Rect GetRect() const override { return m_rect; }
    void ApplyHostUiPolicy(const HostUiPolicy& policy) override;
    void SetBackgroundColor(Color color) override;
    void ExposeExternal(const ExternalObject& external) override;
    std::string GetTitle() const override;
    void ShowErrorPage(const std::string& address) override;
    void Destroy() override;

private:
    // The gboolean is the answer handed back to the engine for the policy decision signal.
    gboolean OnDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    void OnLoadChanged(WebKitLoadEvent event);
    void OnScriptMessage(WebKitJavascriptResult* message);
    void RebuildUserContent();

    WebViewEvents& m_events;
    GObjectPtr<GtkWidget> m_view;
    std::shared_ptr<ControlLayer> m_layer;
    GObjectPtr<WebKitUserContentManager> m_content;
    SignalConnections m_signals;
    Rect m_rect;
    HostUiPolicy m_policy;
    ExternalObject m_external;
    bool m_hasExternal = false;
    bool m_silent = false;
    bool m_hasDocument = false;
};

}  // namespace platform::gtk
