#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "../../../WebView.h"
#include "../../../glib/GObjectPtr.h"
#include "../../../glib/ScopedSource.h"
#include "ClientDownload.h"

namespace platform::gtk {

// One file a page sent its view. The engine holds it until a destination is set: the owner is
// asked (from idle, since asking runs a loop of its own), and the file is written only where
// the owner says, never over anything; without an answer nothing reaches the disk. Where the
// engine could not tell a part of the file from the whole (ClientDownload::Needed), the client
// fetches it itself once the owner said where.
class PageDownload : public std::enable_shared_from_this<PageDownload> {
public:
    // A file is written beside its place under this suffix until the whole of it is in (the
    // engine's own): a name must leave room for it.
    static constexpr std::string_view kPartialSuffix = ".wkdownload";

    class Owner {
    public:
        virtual ~Owner() = default;
        // Where to save the offered file, or nothing to drop it.
        virtual std::optional<std::string> SaveOffered(const DownloadOffer& offer) = 0;
        // The download is over: saved or failed at the path given, or dropped (nothing to tell).
        virtual void DownloadOver(PageDownload& download, std::optional<DownloadOutcome> outcome,
                                  const std::string& path) = 0;
    };

    PageDownload(WebKitDownload* download, UserGesture gesture, Owner& owner);
    ~PageDownload();
    PageDownload(const PageDownload&) = delete;
    PageDownload& operator=(const PageDownload&) = delete;

    // The owner goes: nothing more is asked or told; a file not yet decided on is dropped.
    void Detach();

private:
    void Ask();
    DownloadOffer MakeOffer() const;
    void OnFailed(const GError* error);
    void OnFinished();
    void OnClientDone(DownloadOutcome outcome);

    GObjectPtr<WebKitDownload> m_download;
    UserGesture m_gesture;
    Owner* m_owner;
    SignalConnections m_signals;
    std::string m_suggestedName;
    std::string m_destination;
    ScopedSource m_ask;
    bool m_decided = false;
    std::optional<DownloadOutcome> m_failure;  // the engine's failure, by its cause
    bool m_over = false;
    // The client's own transfer, where it took the file over from the engine.
    std::unique_ptr<ClientDownload> m_client;
};

}  // namespace platform::gtk
