#pragma once

#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "../../glib/GObjectPtr.h"
#include "../../glib/ScopedSource.h"
#include "requests/PageRequestChain.h"

namespace platform::gtk {

// A page notification's picture for the desktop, which neither the page's thread nor the
// interface's ever waits on: fetched as the page's own picture would be (PageRequestChain:
// each hop of a redirect with its own cookies and Referer), as the bytes arrive, no more
// than NotificationIconLimits::kMostBytes of them, then decoded on a worker thread straight
// at the desktop's size, where a picture of more pixels than the limit is not decoded at all.
// An address of the page's (http, https) or the picture itself (data:). What is not there
// within kWait, or is too large, or is no picture, is no picture: the notification goes without.
class NotificationIcon {
public:
    // The image-data hint's value, or null for none.
    using Done = std::function<void(GVariantPtr)>;

    static constexpr std::chrono::seconds kWait{10};

    // Whether the address is one a picture is fetched from.
    static bool Fetchable(const std::string& address);

    // Starts at once; done is called once, from the main loop, unless this goes first. `page` is
    // the top document's address, for the request's site and Referer.
    NotificationIcon(WebKitWebView* view, std::string address, std::string page, Done done);
    ~NotificationIcon();
    NotificationIcon(const NotificationIcon&) = delete;
    NotificationIcon& operator=(const NotificationIcon&) = delete;

private:
    void StartHop();
    void Fetch(const std::string& cookies);
    void OnSent(GObjectPtr<GInputStream> body);
    void ReadMore();
    void OnRead(GBytes* chunk);
    void Decode(GBytes* encoded);
    void Finish(GVariantPtr image);

    GObjectPtr<WebKitCookieManager> m_cookies;
    std::string m_address;
    PageRequestChain m_chain;
    std::string m_userAgent;
    Done m_done;
    GObjectPtr<GCancellable> m_cancellable{AdoptObject(g_cancellable_new())};
    GObjectPtr<SoupSession> m_session;
    GObjectPtr<SoupMessage> m_message;
    GObjectPtr<GInputStream> m_body;
    GByteArray* m_bytes = nullptr;
    // The time given for the whole of it.
    ScopedSource m_timer;
};

}  // namespace platform::gtk
