/*
 * A page view that stands in for the engine's view until the engine runs. Every setting the owner
 * gives (rect, visibility, focus, background, drawing, zoom, one load or error page) is kept in
 * members and replayed when CreateEngineView takes or makes the engine view. The engine's signals
 * feed m_load, which follows the top document's load. From m_load come the owner's events, the
 * client's error pages and the offer of this web process to the next view. Destroy marks the view
 * and tears down in order, so nothing kept or queued runs after it.
 */
#include "GtkWebView.h"

#include "../../AddressForLog.h"
#include "../../Platform.h"
#include "../../Timeline.h"

#include "../controls/ControlLayer.h"
#include "../controls/ReloadKey.h"
#include "../engine/WebSession.h"
#include "FirstFrameWait.h"
#include "NavigationPolicy.h"
#include "PageFeatures.h"
#include "PageLoadingIndication.h"
#include "TopDocumentSize.h"

namespace platform::gtk {

GtkWebView::GtkWebView(WebSession& session, std::shared_ptr<ControlLayer> layer, WebViewEvents& events)
    : m_session(session),
      m_events(events),
      m_layer(std::move(layer)) {
    // Made once every member is, whatever their order: it keeps its script in the user content.
    m_loading = std::make_unique<PageLoadingIndication>(m_layer, m_userContent, [this] { LoadAgain(); });
    // A started session means a context exists, so the engine view is made at once; otherwise the
    // wait makes it after the window's first frame, or after its fallback delay.
    if (m_session.HasStarted()) {
        CreateEngineView();
    } else {
        m_firstFrameWait = std::make_unique<FirstFrameWait>(m_layer->Widget(), [this] { CreateEngineView(); });
    }
}

// Stops the wait without running its callback, so it cannot call CreateEngineView a second time;
// the wait object itself stays until the view goes.
void GtkWebView::StopWaiting() {
    if (m_firstFrameWait) {
        m_firstFrameWait->Stop();
    }
}

void GtkWebView::CreateEngineView() {
    StopWaiting();
    // A second call is a no-op, and a destroyed view never gets an engine view.
    if (m_view || m_destroyed) {
        return;
    }
    // TakePreparedView moves the prepared view out, so at most one view gets it and shares the
    // portal's web process; any other view gets a fresh one.
    m_view = m_session.TakePreparedView();
    if (!m_view) {
        m_view = m_session.NewView();
    }
    WebKitWebView* view = WEBKIT_WEB_VIEW(m_view.get());
    WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view);
    Milestone("web view created");
    ConnectViewSignals();
    // The one place a page feature is made: the view's own handlers are connected first, so
    // each feature hears the engine after the view has taken in what it reports.
    m_features = std::make_unique<PageFeatures>(
        PageContext{view, m_layer, m_events, m_userContent, m_load, m_session.DesktopBus(), m_playerZoom,
                    m_zoomFactor});
    // MoveWindow before this point only stored the rect; the zoom feature gets it here.
    m_features->zoom.MoveTo(m_rect);
    m_navigation = std::make_unique<NavigationPolicy>(view, m_events, m_load, *m_features);
    m_userContent.Attach(content);
    if (m_background) {
        SetBackgroundColor(*m_background);
    }
    // Applied on every creation with the kept choice, so the drawing asked for before the engine
    // ran reaches the engine's settings.
    SetPageDrawing(m_drawing);
    m_layer->Put(m_view.get(), m_rect);
    gtk_widget_set_visible(m_view.get(), m_visible ? TRUE : FALSE);
    // A focus wish kept while there was no view is used once here; std::exchange clears it.
    if (std::exchange(m_focusWanted, false)) {
        SetFocus();
    }
    m_loading->Attach(content);
    // Replayed last, after handlers, features, navigation and the loading indication are attached,
    // so each hears the load's first events. Only one load is kept: a later Navigate or
    // ShowErrorPage replaced an earlier one.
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
    // Each handler gets the raw `this`; Destroy disconnects them all before the engine view is
    // stopped and removed.
    m_signals.Connect(view, "load-changed", +[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
        static_cast<GtkWebView*>(self)->OnLoadChanged(event);
    }, this);
    m_signals.Connect(view, "notify::title", +[](WebKitWebView* webView, GParamSpec*, gpointer self) {
        const gchar* title = webkit_web_view_get_title(webView);
        static_cast<GtkWebView*>(self)->m_events.OnTitleChanged(title != nullptr ? title : "");
    }, this);
    m_signals.Connect(view, "context-menu",
                      +[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*, gpointer self) -> gboolean {
                          // Returning TRUE tells the engine the menu is handled, so the engine's
                          // menu shows only where the host policy allows it.
                          return static_cast<GtkWebView*>(self)->m_policy.showContextMenu ? FALSE : TRUE;
                      }, this);
    m_signals.Connect(view, "script-dialog", +[](WebKitWebView*, WebKitScriptDialog*, gpointer self) -> gboolean {
        // TRUE marks the dialog handled, so alert, confirm and prompt dialogs show nothing while
        // the view is silent.
        return static_cast<GtkWebView*>(self)->m_silent ? TRUE : FALSE;
    }, this);
    m_signals.Connect(view, "load-failed",
                      +[](WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) -> gboolean {
                          // Returning true stops the engine's own error page, because the view
                          // then shows the client's.
                          return static_cast<GtkWebView*>(self)->OnLoadFailed(uri != nullptr ? uri : "", error);
                      }, this);
    m_signals.Connect(view, "web-process-terminated",
                      +[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer self) {
                          static_cast<GtkWebView*>(self)->m_events.OnWebProcessTerminated();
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
                          // TRUE takes the request from the engine. PageLogins learns whether the
                          // top document is still provisional, which is when a cancelled login
                          // leaves no page at all.
                          webView->m_logins.OnAuthenticate(request, gtk_widget_get_toplevel(webView->m_view.get()),
                                                           webView->GetLocation(),
                                                           webView->m_load.IsProvisional()
                                                               ? PageLogins::TopDocument::Awaited
                                                               : PageLogins::TopDocument::Answered);
                          return TRUE;
                      }, this);
}

// m_load decides whether the failure is a fault of the top document. NoFault returns false, and
// the engine handles the failure its own way.
bool GtkWebView::OnLoadFailed(const std::string& uri, const GError* error) {
    const auto [failure, errorStatus] = m_load.OnFailed(uri, error);
    if (failure == TopDocumentLoad::Failure::NoFault) {
        return false;
    }
    m_events.OnLoadFailed(uri, error->message);
    // An error answer the engine cannot show (a proxy's binary 502) still says its status.
    ShowErrorPage(uri, errorStatus ? PageFailure{PageFailure::Kind::ErrorStatus, *errorStatus} : PageFailure{});
    return true;
}

GtkWebView::~GtkWebView() { Destroy(); }

// m_destroyed is set first, so queued focus, loads and error pages are refused from here on. The
// loading indication and the wait go even when there is no engine view.
void GtkWebView::Destroy() {
    m_destroyed = true;
    m_loading->Withdraw();
    StopWaiting();
    m_pendingLoad.reset();
    if (!m_view) {
        return;
    }
    // Disconnected before stopping the load, so the load events that stop_loading sends reach no
    // half-torn view.
    m_signals.DisconnectAll();
    m_userContent.Detach();
    // Cancels reads under way, such as the body-size read of JudgeErrorStatusPage.
    g_cancellable_cancel(m_cancellable.get());
    m_logins.Close();
    // The policy decides with the features: it goes first.
    m_navigation.reset();
    m_features.reset();
    GtkWidget* view = m_view.get();
    webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(view));
    m_layer->Remove(view);
    m_view.reset();
}

void GtkWebView::Navigate(const std::string& url) {
    // The error page is forgotten, so Reload afterwards goes back to the engine.
    m_errorPage.Forget();
    if (m_view) {
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_view.get()), url.c_str());
    } else if (!m_destroyed) {
        // Before the engine runs, the address is queued in place of any queued load; after Destroy
        // it is dropped.
        m_pendingLoad = PendingLoad{PendingLoad::Kind::Address, url};
    }
}

void GtkWebView::Stop() {
    if (m_view) {
        webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(m_view.get()));
    } else {
        // Without an engine view, stopping drops the queued load, and GetLoadState then says
        // Complete.
        m_pendingLoad.reset();
    }
}

void GtkWebView::SetVisible(bool visible) {
    m_visible = visible;
    // Hiding drops a kept focus wish, so a view shown later does not take focus because of a
    // request made while it was hidden.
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

// With an engine view, the widget's own visibility; before it, the kept wish, and false once
// destroyed.
bool GtkWebView::IsVisible() const { return m_view ? gtk_widget_get_visible(m_view.get()) != FALSE : !m_destroyed && m_visible; }

// For example, before the engine runs: Navigate gives Loading, a following Stop gives Complete,
// and after Destroy it is Uninitialized, since m_view is reset there.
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
        // Before the engine runs, the queued address, an error page's too; empty when nothing is
        // queued.
        return m_pendingLoad ? m_pendingLoad->address : std::string();
    }
    const gchar* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(m_view.get()));
    return uri != nullptr ? uri : "";
}

void GtkWebView::MoveWindow(const Rect& rectInWindow) {
    m_rect = rectInWindow;
    if (!m_view) {
        return;
    }
    if (m_features) {
        m_features->zoom.MoveTo(rectInWindow);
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
    // Each 0 to 255 channel becomes a 0 to 1 fraction: 128 gives about 0.502.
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

void GtkWebView::SetPlayerZoom(PlayerZoom zoom) {
    // Off is passed to the features but never stored, so a view made later starts with On once On
    // has been asked for.
    if (zoom == PlayerZoom::On) {
        m_playerZoom = zoom;  // once on, for the view's life
    }
    if (m_features) {
        m_features->zoom.SetPlayerZoom(zoom);
    }
}

void GtkWebView::SetPageZoom(double factor) {
    m_zoomFactor = factor;
    if (m_features) {
        m_features->zoom.SetFactor(factor);
    }
}

std::string GtkWebView::GetTitle() const {
    const gchar* title = m_view ? webkit_web_view_get_title(WEBKIT_WEB_VIEW(m_view.get())) : nullptr;
    return title != nullptr ? title : "";
}

void GtkWebView::OnLoadChanged(WebKitLoadEvent event) {
    if (event == WEBKIT_LOAD_STARTED) {
        Milestone("request sent: " + AddressForLog(GetLocation()));
        m_load.OnStarted();
    } else if (event == WEBKIT_LOAD_COMMITTED) {
        Milestone("answer coming: " + AddressForLog(GetLocation()));
        OnCommitted();
    } else if (event == WEBKIT_LOAD_FINISHED) {
        const TopDocumentLoad::Finish finish = m_load.OnFinished();
        // AlreadyFailed: the failure path has reported and shown its page. ErrorStatus: the body's
        // size decides. Complete: the web process is offered before the owner hears, so the owner
        // may close this view in its handler.
        switch (finish.ending) {
            case TopDocumentLoad::Ending::AlreadyFailed: break;
            case TopDocumentLoad::Ending::ErrorStatus: JudgeErrorStatusPage(finish.status); break;
            case TopDocumentLoad::Ending::Complete:
                OfferProcessToNextView();
                m_events.OnDocumentComplete(GetLocation());
                break;
        }
    }
}

void GtkWebView::OnCommitted() {
    m_load.OnCommitted(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(m_view.get())));
    m_errorPage.OnCommitted();
    if (m_features) {
        m_features->OnTopDocumentCommitted(m_load.Origin());
    }
}

void GtkWebView::JudgeErrorStatusPage(int status) {
    // The answer comes later, when another load may have begun: it speaks for its own load only.
    const std::uint64_t load = m_load.Serial();
    ReadTopDocumentSize(WEBKIT_WEB_VIEW(m_view.get()), m_cancellable.get(),
                        [this, status, load](std::optional<std::uint64_t> size) {
                            if (load != m_load.Serial()) {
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
    // A 404 with a 2000-byte body keeps the server's page, reported as failed and then complete; a
    // 502 with 0 bytes gets the client's error page.
    if (bodySize >= kSmallestOwnPage) {
        m_events.OnLoadFailed(address, "HTTP " + std::to_string(status) + ", the server's own page shows");
        OfferProcessToNextView();
        m_events.OnDocumentComplete(address);
        return;
    }
    m_events.OnLoadFailed(address, "HTTP " + std::to_string(status));
    ShowErrorPage(address, {PageFailure::Kind::ErrorStatus, status});
}

// The loading indication's retry: it loads the address under way again, and does nothing when
// there is no engine view or no address.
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
    // ViewErrorPage decides: the engine reloads an engine page, while a client error page loads
    // its address again, or shows itself again where it has no address.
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
    if (m_load.IsProvisional()) {
        const std::string address = GetLocation();
        m_events.OnLoadFailed(address, "the login the server asked for was cancelled");
        ShowErrorPage(address, {PageFailure::Kind::LoginCancelled});
    }
}

void GtkWebView::ReleaseScreenWakeLocks() {
    if (m_features) {
        m_features->wakeLocks.EndAll(ScreenWakeLock::TellPage::Yes);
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
    // Before the engine runs, the error page is queued like a load, in place of any queued one,
    // and dropped after Destroy.
    if (!m_view) {
        if (!m_destroyed) {
            m_pendingLoad = PendingLoad{PendingLoad::Kind::ErrorPage, address, failure};
        }
        return;
    }
    m_errorPage.Show(WEBKIT_WEB_VIEW(m_view.get()), address, failure);
}

}  // namespace platform::gtk
