#include "PageDownload.h"

#include <glib/gstdio.h>

#include <cerrno>
#include <string_view>

#include "../../../Platform.h"
#include "DownloadFailure.h"
#include "DownloadFolder.h"

namespace platform::gtk {

namespace {

std::string HostOf(const std::string& address) {
    GUri* uri = g_uri_parse(address.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) {
        return {};
    }
    const gchar* host = g_uri_get_host(uri);
    std::string text = host != nullptr ? host : "";
    g_uri_unref(uri);
    return text;
}

}  // namespace

PageDownload::PageDownload(WebKitDownload* download, UserGesture gesture, Owner& owner)
    : m_download(RetainObject(download)), m_gesture(gesture), m_owner(&owner) {
    // Answered later: the engine waits for the destination (or the cancel) before it writes.
    m_signals.Connect(download, "decide-destination",
                      +[](WebKitDownload*, gchar* suggested, gpointer self) -> gboolean {
                          auto* page = static_cast<PageDownload*>(self);
                          page->m_suggestedName = suggested != nullptr ? suggested : "";
                          if (!page->m_ask.IsPending() && !page->m_decided) {
                              page->m_ask.RunAtIdle([page] { page->Ask(); });
                          }
                          return TRUE;
                      }, this);
    m_signals.Connect(download, "failed", +[](WebKitDownload*, GError* error, gpointer self) {
        static_cast<PageDownload*>(self)->OnFailed(error);
    }, this);
    m_signals.Connect(download, "finished", +[](WebKitDownload*, gpointer self) {
        static_cast<PageDownload*>(self)->OnFinished();
    }, this);
}

PageDownload::~PageDownload() { Detach(); }

void PageDownload::Detach() {
    m_owner = nullptr;
    m_ask.Cancel();
    m_client.reset();  // stops it, and what it wrote goes
    m_signals.DisconnectAll();
    if (!m_decided && !m_over) {
        m_decided = true;
        webkit_download_cancel(m_download.get());
    }
}

DownloadOffer PageDownload::MakeOffer() const {
    DownloadOffer offer;
    WebKitURIRequest* request = webkit_download_get_request(m_download.get());
    const gchar* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
    offer.address = uri != nullptr ? uri : "";
    offer.host = HostOf(offer.address);
    offer.suggestedName = m_suggestedName;
    if (WebKitURIResponse* response = webkit_download_get_response(m_download.get())) {
        // Zero is also what the engine says when the server said nothing.
        if (const guint64 length = webkit_uri_response_get_content_length(response); length > 0) {
            offer.size = length;
        }
    }
    const DownloadFolder folder = DownloadFolder::Find();
    offer.folder = folder.path;
    offer.unusableFolder = folder.unusable;
    offer.longestName = folder.longestName > kPartialSuffix.size() ? folder.longestName - kPartialSuffix.size() : 0;
    offer.gesture = m_gesture;
    return offer;
}

void PageDownload::Ask() {
    if (m_owner == nullptr || m_decided || m_over) {
        return;
    }
    // The question runs a loop of its own, in which the owner may let go of this download.
    const std::shared_ptr<PageDownload> self = shared_from_this();
    const std::optional<std::string> path = m_owner->SaveOffered(MakeOffer());
    if (m_decided || m_over || m_owner == nullptr) {
        return;
    }
    m_decided = true;
    if (!path) {
        webkit_download_cancel(m_download.get());
        return;
    }
    m_destination = *path;
    if (ClientDownload::Needed(m_download.get())) {
        // The engine would take a connection closed early for the file's end: the client asks
        // again and tells a part from the whole. The engine's own goes without writing a byte.
        m_client = std::make_unique<ClientDownload>(m_download.get(), m_destination,
                                                    m_destination + std::string(kPartialSuffix),
                                                    [this](DownloadOutcome outcome) { OnClientDone(outcome); });
        webkit_download_cancel(m_download.get());
        return;
    }
    webkit_download_set_allow_overwrite(m_download.get(), FALSE);
    webkit_download_set_destination(m_download.get(), path->c_str());
}

void PageDownload::OnFailed(const GError* error) {
    // A cancel (ours, or the engine's) is no failure to tell about.
    if (!g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
        m_failure = OutcomeOfFailure(error, m_destination, KnownFileBytes(m_download.get()));
    }
}

void PageDownload::OnFinished() {
    if (m_client) {
        return;  // the engine's, cancelled: the client's own transfer tells how it went
    }
    m_over = true;
    m_ask.Cancel();
    std::optional<DownloadOutcome> outcome;
    if (!m_destination.empty()) {
        outcome = m_failure.value_or(DownloadOutcome::Saved);
        if (outcome == DownloadOutcome::Saved && CameShort(m_download.get())) {
            // Only a part of the file, under the file's name: it must not pass for the file.
            outcome = DownloadOutcome::BrokenOff;
            if (g_remove(m_destination.c_str()) != 0 && errno != ENOENT) {
                Current().Logger().Write(LogLevel::Warning, "the part of a file that came could not be removed: " +
                                                                std::string(g_strerror(errno)));
            }
        }
    }
    if (m_owner != nullptr) {
        m_owner->DownloadOver(*this, outcome, m_destination);
    }
}

void PageDownload::OnClientDone(DownloadOutcome outcome) {
    m_over = true;
    if (m_owner != nullptr) {
        m_owner->DownloadOver(*this, outcome, m_destination);
    }
}

}  // namespace platform::gtk
