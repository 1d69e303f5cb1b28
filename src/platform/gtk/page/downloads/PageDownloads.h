#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../../RecentAddresses.h"
#include "../../../WebView.h"
#include "../../../glib/GObjectPtr.h"
#include "../../../glib/ScopedSource.h"
#include "PageDownload.h"
#include "../PageFeature.h"

namespace platform::gtk {

// The files the pages of one view send, whatever the frame: each is offered to the view's
// owner, and what became of it told from idle (telling may run a loop of its own).
class PageDownloads final : public PageFeature, private PageDownload::Owner {
public:
    PageDownloads(WebKitWebView* view, WebViewEvents& events);
    ~PageDownloads() override;
    PageDownloads(const PageDownloads&) = delete;
    PageDownloads& operator=(const PageDownloads&) = delete;

    // A navigation of the view, with or without the player's input: a file it brings is
    // offered with that gesture.
    void NoteNavigation(const std::string& address, UserGesture gesture) { m_gestures.Add(address, gesture); }

private:
    void OnStarted(WebKitDownload* download);
    std::optional<std::string> SaveOffered(const DownloadOffer& offer) override;
    void DownloadOver(PageDownload& download, std::optional<DownloadOutcome> outcome, const std::string& path) override;
    void TellOver();

    struct Over {
        std::shared_ptr<PageDownload> download;
        std::optional<DownloadOutcome> outcome;
        std::string path;
    };

    WebKitWebView* m_view;
    WebViewEvents& m_events;
    SignalConnections m_signals;
    RecentAddresses m_gestures{16};
    std::vector<std::shared_ptr<PageDownload>> m_running;
    std::vector<Over> m_over;
    ScopedSource m_tell;
};

}  // namespace platform::gtk
