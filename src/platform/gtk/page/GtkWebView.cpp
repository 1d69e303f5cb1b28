#include "GtkWebView.h"

#include "../../AddressForLog.h"
#include "../../Platform.h"
#include "../../Timeline.h"

#include "../controls/ControlLayer.h"
#include "../controls/ReloadKey.h"
#include "../engine/WebSession.h"
#include "FirstFrameWait.h"
#include "InputLeftByPage.h"
#include "NewWindowClick.h"
#include "PageDrops.h"
#include "PageFullScreen.h"
#include "PageLoadingIndication.h"
#include "PageNotifications.h"
#include "PageZoom.h"
#include "ScreenWakeLock.h"
#include "TopDocumentSize.h"
#include "downloads/PageDownloads.h"

namespace platform::gtk {

namespace {
UserGesture GestureOf(WebKitNavigationAction* action) {
    return webkit_navigation_action_is_user_gesture(action) ? UserGesture::Present : UserGesture::Absent;
}

bool IsAttachment(WebKitURIResponse* response) {
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    char* disposition = nullptr;
    if (headers == nullptr || !soup_message_headers_get_content_disposition(headers, &disposition, nullptr)) {
        return false;
    }
    const GCharPtr owned(disposition);
    return g_ascii_strcasecmp(disposition, "attachment") == 0;
}

}  // namespace

GtkWebView::GtkWebView(WebSession& session, std::shared_ptr<ControlLayer> layer, WebViewEvents& events)
    : m_session(session),
      m_events(events),
      m_layer(std::move(layer)),
      m_loading(std::make_unique<PageLoadingIndication>(m_layer, m_userContent, [this] { LoadAgain(); })),
      m_zoom(std::make_unique<PageZoom>(m_layer, m_userContent, m_events)) {
    if (m_session.HasStarted()) {
        CreateEngineView();
    } else {
        m_firstFrameWait = std::make_unique<FirstFrameWait>(m_layer->Widget(), [this] { CreateEngineView(); });
    }
}

void GtkWebView::StopWaiting() {
    if (m_firstFrameWait) {
        m_firstFrameWait->Stop();
    }
}

void GtkWebView::CreateEngineView() {
    StopWaiting();
    if (m_view || m_destroyed) {
        return;
    }
    m_view = m_session.TakePreparedView();
    if (!m_view) {
        m_view = m_session.NewView();
    }
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(WEBKIT_WEB_VIEW(m_view.get()));
    m_downloads = std::make_unique<PageDownloads>(WEBKIT_WEB_VIEW(m_view.get()), m_events);
    m_drops = std::make_unique<PageDrops>(WEBKIT_WEB_VIEW(m_view.get()), m_layer);
    Milestone("web view created");
    ConnectViewSignals();
    m_userContent.Attach(content);
    if (m_background) {
        SetBackgroundColor(*m_background);
    }
    SetPageDrawing(m_drawing);
    m_layer->Put(m_view.get(), m_rect);
    m_zoom->Attach(WEBKIT_WEB_VIEW(m_view.get()));
    gtk_widget_set_visible(m_view.get(), m_visible ? TRUE : FALSE);
    if (std::exchange(m_focusWanted, false)) {
        SetFocus();
    }
    m_loading->Attach(content);
    if (const std::optional<PendingLoad> load = std::exchange(m_pendingLoad, std::nullopt)) {
        if (load->kind == PendingLoad::Kind::ErrorPage) {
            ShowErrorPage(load->address, load->failure);
        } else {
            Navigate(load->address);
        }
    }
}

void GtkWebView::ConnectViewSignals() {
    GtkWidget* view = m_view.get();
    m_signals.Connect(view, "decide-policy",
                      +[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer self) -> gboolean {
                          return static_cast<GtkWebView*>(self)->OnDecidePolicy(decision, type);
                      }, this);
    m_signals.Connect(view, "load-changed", +[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        static_cast<GtkWebView*>(self)->OnLoadChanged(event);
    }, this);
    m_signals.Connect(view, "notify::title", +[](WebKitWebView* webView, GParamSpec*, gpointer self) {
        const gchar* title = webkit_web_view_get_title(webView);
        static_cast<GtkWebView*>(self)->m_events.OnTitleChanged(title != nullptr ? title : "");
    }, this);
    m_signals.Connect(view, "context-menu",
                      +[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer self) -> gboolean {
                          return static_cast<GtkWebView*>(self)->m_policy.showContextMenu ? FALSE : TRUE;
                      }, this);
    m_signals.Connect(view, "script-dialog", +[](WebKitWebView*, WebKitScriptDialog*, gpointer self) -> gboolean {
        return static_cast<GtkWebView*>(self)->m_silent ? TRUE : FALSE;
    }, this);
    m_signals.Connect(view, "load-failed",
                      +[](WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) -> gboolean {
                          return static_cast<GtkWebView*>(self)->OnLoadFailed(uri != nullptr ? uri : "", error);
                      }, this);
    m_signals.Connect(view, "web-process-terminated",
                      +[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
                          static_cast<GtkWebView*>(self)->m_events.OnWebProcessTerminated();
                      }, this);
    // window.open comes here (target=_blank links come as a decision first): the owner
    // decides what becomes of the address, and no window is made.
    m_signals.Connect(view, "create", +[](WebKitWebView*, WebKitNavigationAction* action, gpointer self) -> GtkWidget* {
        WebKitURIRequest* request = webkit_navigation_action_get_request(action);
        const gchar* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
        if (uri != nullptr && *uri != '\0') {
            static_cast<GtkWebView*>(self)->m_events.OnNewWindow(uri, GestureOf(action));
        }
        return nullptr;
    }, this);
    // The engine's accelerators: F5 and Ctrl+R load the page again.
    m_signals.Connect(view, "key-press-event", +[](GtkWidget*, GdkEventKey* event, gpointer self) -> gboolean {
        if (IsReloadKey(*event)) {
            static_cast<GtkWebView*>(self)->Reload();
            return TRUE;
        }
        return FALSE;
    }, this);
    m_signals.Connect(view, "authenticate",
                      +[](WebKitWebView*, WebKitAuthenticationRequest* request, gpointer self) -> gboolean {
                          auto* webView = static_cast<GtkWebView*>(self);
                          webView->m_logins.OnAuthenticate(request, gtk_widget_get_toplevel(webView->m_view.get()),
                                                           webView->GetLocation(),
                                                           webView->m_provisional ? PageLogins::TopDocument::Awaited
                                                                                  : PageLogins::TopDocument::Answered);
                          return TRUE;
                      }, this);
    m_leftInput = std::make_unique<InputLeftByPage>(WEBKIT_WEB_VIEW(view), *m_zoom, m_events);
    m_fullScreen = std::make_unique<PageFullScreen>(WEBKIT_WEB_VIEW(view), m_events);
    m_notifications = std::make_unique<PageNotifications>(WEBKIT_WEB_VIEW(view), m_events);
    m_wakeLocks = std::make_unique<ScreenWakeLock>(WEBKIT_WEB_VIEW(view), m_events);
    m_userContent.Keep(ScreenWakeLock::PageScript());
}

bool GtkWebView::OnLoadFailed(const std::string& uri, const GError* error) {
    // The failure speaks for the load: its end completes no document.
    const std::optional<int> errorStatus = std::exchange(m_errorStatus, std::nullopt);
    m_loadFailed = true;
    m_provisional = false;
    // A stop, or a load that another replaced, ends as cancelled; a navigation this view
    // refused ends as a policy error, and only those are the client's own doing.
    if (error == nullptr || g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
        g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        return false;
    }
    if (error->domain == WEBKIT_POLICY_ERROR && m_takenAddresses.Take(uri)) {
        return false;
    }
    // A load that another took the place of (刷新 pressed while the page went on by itself)
    // is interrupted, not failed; only an error answer this view refused ends so as well.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE) &&
        !errorStatus) {
        Current().Logger().Write(LogLevel::Debug, "a load gave way to another: " + AddressForLog(uri));
        return false;
    }
    m_events.OnLoadFailed(uri, error->message);
    // An error answer the engine cannot show (a proxy's binary 502) still says its status.
    ShowErrorPage(uri, errorStatus ? PageFailure{PageFailure::Kind::ErrorStatus, *errorStatus} : PageFailure{});
    return true;
}

GtkWebView::~GtkWebView() { Destroy(); }

void GtkWebView::Destroy() {
    m_destroyed = true;
    m_loading->Withdraw();
    StopWaiting();
    m_pendingLoad.reset();
    if (!m_view) {
        return;
    }
    m_signals.DisconnectAll();
    m_userContent.Detach();
    g_cancellable_cancel(m_cancellable.get());
    m_downloads.reset();
    m_drops.reset();
    m_logins.Close();
    m_fullScreen.reset();
    m_notifications.reset();
    m_wakeLocks.reset();
    m_leftInput.reset();
    m_zoom->Detach();
    GtkWidget* view = m_view.get();
    webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(view));
    m_layer->Remove(view);
    m_view.reset();
}

void GtkWebView::Navigate(const std::string& url) {
    m_errorPage.Forget();
    if (m_view) {
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view.get()), url.c_str());
    } else if (!m_destroyed) {
        m_pendingLoad = PendingLoad{PendingLoad::Kind::Address, url};
    }
}

void GtkWebView::Stop() {
    if (m_view) {
        webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(m_view.get()));
    } else {
        m_pendingLoad.reset();
    }
}

void GtkWebView::SetVisible(bool visible) {
    m_visible = visible;
    m_focusWanted = m_focusWanted && visible;
    if (m_view) {
        gtk_widget_set_visible(m_view.get(), visible ? TRUE : FALSE);
    }
}

void GtkWebView::SetFocus() {
    if (!m_visible) {
        return;
    }
    if (m_view) {
        gtk_widget_grab_focus(m_view.get());
    } else {
        m_focusWanted = !m_destroyed;
    }
}

bool GtkWebView::IsVisible() const { return m_view ? gtk_widget_get_visible(m_view.get()) != FALSE : !m_destroyed && m_visible; }

LoadState GtkWebView::GetLoadState() const {
    if (!m_view) {
        // Waiting for the engine: a queued load is a load under way, as it is in the engine.
        if (m_destroyed) {
            return LoadState::Uninitialized;
        }
        return m_pendingLoad ? LoadState::Loading : LoadState::Complete;
    }
    return webkit_web_view_is_loading(WEBKIT_WEB_VIEW(m_view.get())) ? LoadState::Loading : LoadState::Complete;
}

std::string GtkWebView::GetLocation() const {
    if (!m_view) {
        return m_pendingLoad ? m_pendingLoad->address : std::string();
    }
    const gchar* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(m_view.get()));
    return uri != nullptr ? uri : "";
}

void GtkWebView::MoveWindow(const Rect& rectInWindow) {
    m_rect = rectInWindow;
    m_zoom->MoveTo(rectInWindow);
    if (!m_view) {
        return;
    }
    m_layer->Move(m_view.get(), rectInWindow);
}

void GtkWebView::SetHostUiPolicy(const HostUiPolicy& policy) {
    m_policy = policy;
    m_userContent.SetPolicy(policy);
}

void GtkWebView::ExposeExternal(const ExternalObject& external) { m_userContent.Expose(external); }

void GtkWebView::SetBackgroundColor(Color color) {
    m_background = color;
    if (!m_view) {
        return;
    }
    const GdkRGBA rgba{color.red / 255.0, color.green / 255.0, color.blue / 255.0, color.alpha / 255.0};
    webkit_web_view_set_background_color(WEBKIT_WEB_VIEW(m_view.get()), &rgba);
}

void GtkWebView::SetPageDrawing(PageDrawing drawing) {
    m_drawing = drawing;
    if (!m_view) {
        return;
    }
    m_session.ApplyDrawing(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(m_view.get())), drawing);
}

void GtkWebView::SetPlayerZoom(PlayerZoom zoom) { m_zoom->SetPlayerZoom(zoom); }

void GtkWebView::SetPageZoom(double factor) { m_zoom->SetFactor(factor); }

std::string GtkWebView::GetTitle() const {
    const gchar* title = m_view ? webkit_web_view_get_title(WEBKIT_WEB_VIEW(m_view.get())) : nullptr;
    return title != nullptr ? title : "";
}

gboolean GtkWebView::OnDecidePolicy(WebKitPolicyDecision* decision, WebKitPolicyDecisionType type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        return OnResponse(WEBKIT_RESPONSE_POLICY_DECISION(decision));
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        return FALSE;
    }
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    const gchar* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    const std::string address = uri != nullptr ? uri : "";
    const UserGesture gesture = GestureOf(action);
    // Keep the decision alive: the handlers below may run nested loops.
    GObjectPtr<WebKitPolicyDecision> hold(WEBKIT_POLICY_DECISION(g_object_ref(decision)));
    // A middle click or Ctrl+click on a link asks for a window, as the page's own
    // target=_blank does: the game stays where it is.
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION || IsNewWindowClick(action)) {
        webkit_policy_decision_ignore(decision);
        m_events.OnNewWindow(address, gesture);
        return TRUE;
    }
    // What the player dropped outside the page's drop zones stays outside the view.
    if (m_drops && m_drops->TakesDropLoad(action, address)) {
        Current().Logger().Write(LogLevel::Debug, "a drop on the page is not loaded in its place: " + AddressForLog(address));
        m_takenAddresses.Add(address);
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    if (m_events.OnBeforeNavigate2(address) == NavigationDecision::Cancel) {
        m_takenAddresses.Add(address);
        webkit_policy_decision_ignore(decision);
    } else {
        if (m_downloads) {
            m_downloads->NoteNavigation(address, gesture);
        }
        webkit_policy_decision_use(decision);
    }
    return TRUE;
}

void GtkWebView::OnLoadChanged(WebKitLoadEvent event) {
    if (event == WEBKIT_LOAD_STARTED) {
        Milestone("request sent: " + AddressForLog(GetLocation()));
        ++m_loadSerial;
        m_errorStatus.reset();
        m_loadFailed = false;
        m_provisional = true;
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        Milestone("answer coming: " + AddressForLog(GetLocation()));
        m_provisional = false;
        m_hasDocument = true;
        m_errorPage.OnCommitted();
    } else if (event == WEBKIT_LOAD_FINISHED) {
        if (std::exchange(m_loadFailed, false)) {
            return;
        }
        m_hasDocument = true;
        m_provisional = false;
        if (m_errorStatus) {
            JudgeErrorStatusPage(*std::exchange(m_errorStatus, std::nullopt));
            return;
        }
        OfferProcessToNextView();
        m_events.OnDocumentComplete(GetLocation());
    }
}

gboolean GtkWebView::OnResponse(WebKitResponsePolicyDecision* decision) {
    WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
    const guint status = webkit_uri_response_get_status_code(response);
    if (webkit_response_policy_decision_is_main_frame_main_resource(decision) && status >= 400) {
        m_errorStatus = static_cast<int>(status);
    }
    // Nothing to show in a 204 or 205: the engine keeps the page, as browsers do.
    if (status == 204 || status == 205) {
        return FALSE;
    }
    if (webkit_response_policy_decision_is_mime_type_supported(decision) && !IsAttachment(response)) {
        m_zoom->NoteShowing(decision);
        return FALSE;
    }
    WebKitURIRequest* request = webkit_response_policy_decision_get_request(decision);
    const gchar* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    // An error answer is no file, whatever it carries: its load fails as the error it is.
    if (status >= 400) {
        webkit_policy_decision_ignore(WEBKIT_POLICY_DECISION(decision));
        return TRUE;
    }
    // A file: the page stays as it is and the player is asked (PageDownloads); the load that
    // brought it ends as a policy error, which is no fault of the page.
    m_takenAddresses.Add(uri != nullptr ? uri : "");
    webkit_policy_decision_download(WEBKIT_POLICY_DECISION(decision));
    return TRUE;
}

void GtkWebView::JudgeErrorStatusPage(int status) {
    // The answer comes later, when another load may have begun: it speaks for its own load only.
    const std::uint64_t load = m_loadSerial;
    ReadTopDocumentSize(WEBKIT_WEB_VIEW(m_view.get()), m_cancellable.get(),
                        [this, status, load](std::optional<std::uint64_t> size) {
                            if (load != m_loadSerial) {
                                return;
                            }
                            if (!size) {
                                m_events.OnDocumentComplete(GetLocation());
                                return;
                            }
                            OnErrorStatusPage(status, *size);
                        });
}

void GtkWebView::OnErrorStatusPage(int status, std::uint64_t bodySize) {
    const std::string address = GetLocation();
    // A server's own error page says more than ours; a few bytes (or none) are no page.
    constexpr std::size_t kSmallestOwnPage = 512;
    if (bodySize >= kSmallestOwnPage) {
        m_events.OnLoadFailed(address, "HTTP " + std::to_string(status) + ", the server's own page shows");
        OfferProcessToNextView();
        m_events.OnDocumentComplete(address);
        return;
    }
    m_events.OnLoadFailed(address, "HTTP " + std::to_string(status));
    ShowErrorPage(address, {PageFailure::Kind::ErrorStatus, status});
}

void GtkWebView::LoadAgain() {
    // The load under way, whose address the view already names; nothing before the engine runs.
    const std::string address = GetLocation();
    if (m_view && !address.empty()) {
        Current().Logger().Write(LogLevel::Debug, "loading again: " + AddressForLog(address));
        Navigate(address);
    }
}

void GtkWebView::Reload() {
    if (!m_view) {
        return;
    }
    switch (m_errorPage.WhatReloadDoes()) {
        case ViewErrorPage::Reload::Engine: webkit_web_view_reload(WEBKIT_WEB_VIEW(m_view.get())); break;
        case ViewErrorPage::Reload::LoadAddress: Navigate(m_errorPage.Address()); break;
        case ViewErrorPage::Reload::ShowAgain:
            Current().Logger().Write(LogLevel::Debug, "no address to load again; the view shows its error page again");
            ShowErrorPage(m_errorPage.Address(), m_errorPage.Failure());
            break;
    }
}

void GtkWebView::OnTopDocumentLoginCancelled() {
    // Without it there is no page, and the error page says why; a load that went on already
    // keeps its page.
    if (m_provisional) {
        const std::string address = GetLocation();
        m_events.OnLoadFailed(address, "the login the server asked for was cancelled");
        ShowErrorPage(address, {PageFailure::Kind::LoginCancelled});
    }
}

void GtkWebView::ReleaseScreenWakeLocks() {
    if (m_wakeLocks) {
        m_wakeLocks->EndAll(ScreenWakeLock::TellPage::Yes);
    }
}

void GtkWebView::ShowLoadingIndication(const Rect& rectInWindow) { m_loading->ShowAt(rectInWindow); }

void GtkWebView::OfferProcessToNextView() {
    // Once a page of the portal runs, the next view (the game window's) is made in its web
    // process while the player signs in: the hand-off then starts no engine process. At
    // once, not on idle: a page that enters the game in its load handler (a portal that
    // knows the player) closes the launcher before an idle comes, and its web process with
    // it, and the game window then waited 0.3 s for one of its own.
    if (!m_session.WantsPreparedView() || !g_str_has_prefix(GetLocation().c_str(), "http")) {
        return;
    }
    m_session.PrepareViewBeside(WEBKIT_WEB_VIEW(m_view.get()));
}

void GtkWebView::ShowErrorPage(const std::string& address, PageFailure failure) {
    if (!m_view) {
        if (!m_destroyed) {
            m_pendingLoad = PendingLoad{PendingLoad::Kind::ErrorPage, address, failure};
        }
        return;
    }
    m_errorPage.Show(WEBKIT_WEB_VIEW(m_view.get()), address, failure);
}

}  // namespace platform::gtk
