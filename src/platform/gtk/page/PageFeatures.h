#pragma once

#include <webkit2/webkit2.h>

#include <array>
#include <memory>
#include <string>

#include "../../WebView.h"
#include "InputLeftByPage.h"
#include "PageDrops.h"
#include "PageFullScreen.h"
#include "PageNotifications.h"
#include "PageZoom.h"
#include "ScreenWakeLock.h"
#include "downloads/PageDownloads.h"

namespace platform::gtk {

class ControlLayer;
class TopDocumentLoad;
class ViewUserContent;

// What every feature of a view's pages is given.
struct PageContext {
    WebKitWebView* view;
    std::shared_ptr<ControlLayer> layer;
    WebViewEvents& events;
    ViewUserContent& content;
    const TopDocumentLoad& topDocument;
    // The session bus the desktop's services are on, or null.
    GDBusConnection* desktopBus;
    // What the view's owner asked of the zoom before the engine view existed.
    PlayerZoom playerZoom;
    double zoomFactor;
};

// The features of a view's pages, made together once the engine view exists and torn down
// with it in the reverse of their order here (a later one may use an earlier one). A new
// feature is one member here and its name in `m_all`.
class PageFeatures {
public:
    explicit PageFeatures(const PageContext& page);
    PageFeatures(const PageFeatures&) = delete;
    PageFeatures& operator=(const PageFeatures&) = delete;

    // Every feature hears it.
    void OnTopDocumentCommitted(const std::string& origin);

    PageZoom zoom;
    InputLeftByPage leftInput;
    PageDownloads downloads;
    PageDrops drops;
    PageFullScreen fullScreen;
    PageNotifications notifications;
    ScreenWakeLock wakeLocks;

private:
    std::array<PageFeature*, 7> m_all;
};

}  // namespace platform::gtk
