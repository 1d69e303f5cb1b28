#pragma once

#include <webkit2/webkit2.h>

#include "../../WebView.h"
#include "../../glib/GObjectPtr.h"
#include "PageLogins.h"
#include "TopDocumentLoad.h"
#include "ViewErrorPage.h"
#include "ViewUserContent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform::gtk {

class WebSession;
class ControlLayer;
class PageLoadingIndication;
class NavigationPolicy;
class PageFeatures;
class FirstFrameWait;

// A WebKitWebView at a pixel place in its window. Navigation policy decisions are the
// BeforeNavigate2 events (NavigationPolicy); a finished load is DocumentComplete. The view
// is the hub of its pages' features (PageFeatures): it makes them once the engine view
// exists, tells them of each top document on show, and they go with it.
//
// Starting the web engine takes longer than painting the first window, so the first view of
// the process makes its WebKitWebView only after its window's first frame (FirstFrameWait):
// until then it keeps what it is asked (place, visibility, focus, settings, the address to load) and hands it
// over once the engine view exists. Later views are made at once, from a view the session
// prepared beside the first one when there is one.
class GtkWebView final : public WebView {
public:
    GtkWebView(WebSession& session, std::shared_ptr<ControlLayer> layer, WebViewEvents& events);
    ~GtkWebView() override;

    void Navigate(const std::string& url) override;
    void Stop() override;
    void SetVisible(bool visible) override;
    bool IsVisible() const override;
    void SetFocus() override;
    void SetSilent(bool silent) override { m_silent = silent; }
    LoadState GetLoadState() const override;
    bool HasDocument() const override { return m_load.HasDocument(); }
    std::string GetLocation() const override;
    void MoveWindow(const Rect& rectInWindow) override;
    Rect GetRect() const override { return m_rect; }
    void SetHostUiPolicy(const HostUiPolicy& policy) override;
    void SetBackgroundColor(Color color) override;
    void ExposeExternal(const ExternalObject& external) override;
    std::string GetTitle() const override;
    void ShowErrorPage(const std::string& address, PageFailure failure) override;
    void ShowLoadingIndication(const Rect& rectInWindow) override;
    void SetPageDrawing(PageDrawing drawing) override;
    void ReleaseScreenWakeLocks() override;
    void SetPlayerZoom(PlayerZoom zoom) override;
    void SetPageZoom(double factor) override;
    void Destroy() override;

private:
    // What was asked to load before the engine view existed.
    struct PendingLoad {
        enum class Kind { Address, ErrorPage } kind = Kind::Address;
        std::string address;
        PageFailure failure{};
    };

    void CreateEngineView();
    void ConnectViewSignals();
    void OnCommitted();
    void StopWaiting();
    void OfferProcessToNextView();
    void OnLoadChanged(WebKitLoadEvent event);
    // True when the failure of the top document gets the error page.
    bool OnLoadFailed(const std::string& uri, const GError* error);
    void JudgeErrorStatusPage(int status);
    void OnTopDocumentLoginCancelled();
    void OnErrorStatusPage(int status, std::uint64_t bodySize);
    void Reload();
    void LoadAgain();

    WebSession& m_session;
    WebViewEvents& m_events;
    GObjectPtr<GtkWidget> m_view;
    std::shared_ptr<ControlLayer> m_layer;
    SignalConnections m_signals;
    Rect m_rect;
    HostUiPolicy m_policy;
    bool m_silent = false;
    bool m_visible = true;
    // The keyboard was asked for before the engine view existed.
    bool m_focusWanted = false;
    bool m_destroyed = false;
    std::optional<Color> m_background;
    PageDrawing m_drawing = PageDrawing::Accelerated;
    PlayerZoom m_playerZoom = PlayerZoom::Off;
    double m_zoomFactor = 1.0;
    std::optional<PendingLoad> m_pendingLoad;
    ViewUserContent m_userContent{m_events};
    std::unique_ptr<PageLoadingIndication> m_loading;
    PageLogins m_logins{[this] { OnTopDocumentLoginCancelled(); }};
    TopDocumentLoad m_load;
    GObjectPtr<GCancellable> m_cancellable{AdoptObject(g_cancellable_new())};
    ViewErrorPage m_errorPage;
    std::unique_ptr<FirstFrameWait> m_firstFrameWait;
    std::unique_ptr<PageFeatures> m_features;
    std::unique_ptr<NavigationPolicy> m_navigation;
};

}  // namespace platform::gtk
