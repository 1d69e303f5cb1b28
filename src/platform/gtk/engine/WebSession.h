#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "../../Log.h"
#include "../../WebView.h"
#include "../../glib/GObjectPtr.h"
#include "PageDrawingPolicy.h"

namespace platform::gtk {

// The one web context of the process: every view shares its persistent data (cookies,
// cache, storage) under the user's XDG directories, so a sign-in carries into the game
// window and across restarts. Every view's pages keep their timers' pace out of sight, and
// every view's desktop services (notifications, the screen kept on) speak on one session bus.
class WebSession {
public:
    // `desktopBus` is the application's session bus, or null where it has none.
    WebSession(Log& log, GDBusConnection* desktopBus);
    ~WebSession();
    WebSession(const WebSession&) = delete;
    WebSession& operator=(const WebSession&) = delete;

    WebKitWebContext* Context();
    WebKitWebsiteDataManager* DataManager();
    // The session bus the views' desktop services use; null where there is none.
    GDBusConnection* DesktopBus() const { return m_desktopBus.get(); }
    // Whether the engine has been started (the context made) in this process.
    bool HasStarted() const { return m_context != nullptr; }

    // A new engine view with the client's settings and its own user content manager; the
    // engine gives it a web process.
    GObjectPtr<GtkWidget> NewView();
    // Once per process: a view is made now in the web process of the one given, for the
    // next view that is asked for.
    bool WantsPreparedView() const { return !m_preparedOnce; }
    void PrepareViewBeside(WebKitWebView* related);
    // The prepared view, or null when there is none.
    GObjectPtr<GtkWidget> TakePreparedView();
    // How a view that asks for this drawing draws here, and whether its pages get WebGL.
    void ApplyDrawing(WebKitSettings* settings, PageDrawing drawing) { m_drawing.Apply(settings, drawing); }

private:
    void Create();
    GObjectPtr<GtkWidget> MakeView(WebKitWebView* related);

    Log& m_log;
    GObjectPtr<GDBusConnection> m_desktopBus;
    PageDrawingPolicy m_drawing;
    GObjectPtr<WebKitWebsiteDataManager> m_dataManager;
    GObjectPtr<WebKitWebContext> m_context;
    GObjectPtr<GtkWidget> m_prepared;
    bool m_preparedOnce = false;
};

}  // namespace platform::gtk
