/*
 * Collects the downloads of one view from the context all views share, keeps each as a
 * PageDownload owned through this, and tells the view's events what became of it. A start takes
 * the gesture noted for its address; an end moves the download from the running list to a queue
 * drained from idle, so the PageDownload outlives the signal it ended in.
 */
#include "PageDownloads.h"

#include <algorithm>

namespace platform::gtk {

PageDownloads::PageDownloads(WebKitWebView* view, WebViewEvents& events) : m_view(view), m_events(events) {
    // Downloads belong to the context that all views share: each view takes its own.
    m_signals.Connect(webkit_web_view_get_context(view), "download-started",
                      +[](WebKitWebContext*, WebKitDownload* download, gpointer self) {
                          static_cast<PageDownloads*>(self)->OnStarted(download);
                      }, this);
}

PageDownloads::~PageDownloads() {
    m_signals.DisconnectAll();
    // Detach clears each download's owner, so none calls back into this once it is gone.
    for (const auto& download : m_running) {
        download->Detach();
    }
}

void PageDownloads::OnStarted(WebKitDownload* download) {
    // Every view's downloads come through the same signal; only this view's are kept.
    if (webkit_download_get_web_view(download) != m_view) {
        return;
    }
    WebKitURIRequest* request = webkit_download_get_request(download);
    const gchar* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    // A file that no navigation of ours brought (a script's own) came without a click.
    const UserGesture gesture = m_gestures.Take(uri != nullptr ? uri : "").value_or(UserGesture::Absent);
    PageDownload::Owner& owner = *this;
    m_running.push_back(std::make_shared<PageDownload>(download, gesture, owner));
}

std::optional<std::string> PageDownloads::SaveOffered(const DownloadOffer& offer) { return m_events.OnDownloadOffered(offer); }

void PageDownloads::DownloadOver(PageDownload& download, std::optional<DownloadOutcome> outcome, const std::string& path) {
    const auto found = std::find_if(m_running.begin(), m_running.end(),
                                    [&](const std::shared_ptr<PageDownload>& running) { return running.get() == &download; });
    // A download not running here is ignored.
    if (found == m_running.end()) {
        return;
    }
    // Kept until idle: this runs inside the download's own signal.
    m_over.push_back({*found, outcome, path});
    m_running.erase(found);
    // One idle run tells of every download that ended before it.
    if (!m_tell.IsPending()) {
        m_tell.RunAtIdle([this] { TellOver(); });
    }
}

void PageDownloads::TellOver() {
    // Taken out first: telling may run a loop in which more downloads end and are queued for the
    // next run.
    const std::vector<Over> over = std::move(m_over);
    m_over.clear();
    for (const Over& ended : over) {
        // A dropped download has no outcome and goes untold; each is released when the vector
        // goes.
        if (ended.outcome) {
            m_events.OnDownloadFinished(ended.path, *ended.outcome);
        }
    }
}

}  // namespace platform::gtk
