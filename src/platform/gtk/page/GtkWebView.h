#pragma once

#include <webkit2/webkit2.h>

#include "../../WebView.h"
#include "../../glib/GObjectPtr.h"
#include "PageLogins.h"
#include "ViewErrorPage.h"
#include "ViewUserContent.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "../../RecentAddresses.h"

namespace platform::gtk {

class WebSession;
class ControlLayer;
class PageLoadingIndication;
class PageDownloads;
class PageDrops;
class FirstFrameWait;
class PageFullScreen;
class PageNotifications;
class ScreenWakeLock;
class PageZoom;
class InputLeftByPage;

// A WebKitWebView at a pixel place in its window. Navigation policy decisions are the
// BeforeNavigate2 events; a finished load is DocumentComplete.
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
    bool HasDocument() const override { return m_hasDocument; }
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
    void StopWaiting();
    void OfferProcessToNextView();
    gboolean OnDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type);
    void OnLoadChanged(WebKitLoadEvent event);
    // True when the failure of the top document gets the error page.
    bool OnLoadFailed(const std::string& uri, const GError* error);
    gboolean OnResponse(WebKitResponsePolicyDecision* decision);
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
    bool m_hasDocument = false;
    bool m_visible = true;
    // The keyboard was asked for before the engine view existed.
    bool m_focusWanted = false;
    bool m_destroyed = false;
    std::optional<Color> m_background;
    PageDrawing m_drawing = PageDrawing::Accelerated;
    std::optional<PendingLoad> m_pendingLoad;
    std::unique_ptr<PageLoadingIndication> m_loading;
    ViewUserContent m_userContent{m_events};
    PageLogins m_logins{[this] { OnTopDocumentLoginCancelled(); }};
    // Addresses this view took out of its page's loads (refused, or turned into a file): their
    // loads end as policy errors, which are no fault. Refused frames never report back: bounded.
    RecentAddresses m_takenAddresses{16};
    std::unique_ptr<PageFullScreen> m_fullScreen;
    std::unique_ptr<PageNotifications> m_notifications;
    std::unique_ptr<ScreenWakeLock> m_wakeLocks;
    // The error status of the top document under way, until it has finished loading.
    std::optional<int> m_errorStatus;
    // Counts the top document's loads: an answer about one load is dropped once another began.
    std::uint64_t m_loadSerial = 0;
    GObjectPtr<GCancellable> m_cancellable{AdoptObject(g_cancellable_new())};
    // Between the start of a top document's load and its first answer: a login asked for
    // then is the top document's own.
    bool m_provisional = false;
    ViewErrorPage m_errorPage;
    std::unique_ptr<PageDownloads> m_downloads;
    std::unique_ptr<PageDrops> m_drops;
    bool m_loadFailed = false;
    std::unique_ptr<FirstFrameWait> m_firstFrameWait;
    std::unique_ptr<PageZoom> m_zoom;
    std::unique_ptr<InputLeftByPage> m_leftInput;
};

}  // namespace platform::gtk
