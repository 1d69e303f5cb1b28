#pragma once

#include <libsoup/soup.h>

#include <string>
#include <vector>

namespace platform::gtk {

// A request the client makes for a page (a notification's picture), hop by hop along its
// redirects, with the rules a browser applies to the page's own subresources:
// - the Referer follows strict-origin-when-cross-origin, and once a hop cut it to the page's
//   origin (or dropped it, going from https to http) it stays so for the rest of the chain;
// - a hop is same-site only while the chain has never left the page's site (scheme and
//   registrable domain), and only a same-site hop carries cookies marked SameSite Strict, or
//   Lax for a subresource (a navigation, such as a file the page sends, carries Lax ones
//   anywhere, as a link followed does); every hop carries only the cookies of its own
//   address, as the engine keeps them;
// - a redirect goes nowhere but to the scheme the page asked for, at most kMostRedirects.
class PageRequestChain {
public:
    static constexpr int kMostRedirects = 20;
    enum class Kind { Subresource, Navigation };

    // `page`: the top document's address; `address`: what the page asked for, resolved.
    PageRequestChain(const std::string& page, const std::string& address, Kind kind = Kind::Subresource);

    // The hop to make; empty when the page's address is none to fetch (not http or https).
    const std::string& Address() const { return m_address; }
    // Its Referer, empty for none.
    const std::string& Referrer() const { return m_referrer; }
    bool SameSite() const { return m_sameSite; }
    // Goes on to a redirect's Location (relative to the hop); false when it is refused.
    bool Follow(const std::string& location);
    // The Cookie header for this hop, of the cookies the engine holds for its address; empty
    // for none.
    std::string CookieHeader(const std::vector<SoupCookie*>& cookies) const;

private:
    std::string m_page;
    Kind m_kind;
    std::string m_scheme;
    std::string m_address;
    std::string m_referrer;
    bool m_sameSite = false;
    int m_redirects = 0;
};

}  // namespace platform::gtk
