#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "../../../WebView.h"
#include "../../../glib/GObjectPtr.h"

namespace platform::gtk {

// A file the client fetches itself, in the engine's place, where the engine cannot tell the
// whole file from a part: an answer in chunks, or content-coded (gzip, deflate). Through
// libsoup the engine takes a connection closed before the last chunk, or before the coding's
// end, for the file's end, and tells a part as saved. The client asks the server again, over
// HTTP/1.1 of its own on a worker thread (HttpExchange), as the page's navigation would
// (PageRequestChain: the engine's cookies and user agent, the browsers' Referer), reads the
// body by its framing (HttpBodyReader) and coding (BodyDecoder), writes it under the partial
// name and moves it into place only when whole. A part is removed.
class ClientDownload {
public:
    using Done = std::function<void(DownloadOutcome)>;

    // Whether the engine's answer for the download is one it cannot judge, and one the client
    // can ask for again: a GET over http or https.
    static bool Needed(WebKitDownload* download);

    // Starts at once; done comes once, on the main loop, unless this goes first (which stops the
    // transfer and removes what it wrote).
    ClientDownload(WebKitDownload* download, std::string destination, std::string partial, Done done);
    ~ClientDownload();
    ClientDownload(const ClientDownload&) = delete;
    ClientDownload& operator=(const ClientDownload&) = delete;

private:
    void Transfer(GList* cookies);

    std::string m_address;
    std::string m_page;
    std::string m_userAgent;
    std::string m_destination;
    std::string m_partial;
    Done m_done;
    GObjectPtr<GCancellable> m_cancellable{AdoptObject(g_cancellable_new())};
};

}  // namespace platform::gtk
