/*
 * Follows one fetch made for a page across its redirects. The constructor parses the page and the
 * requested address, keeps the target's normalized text and lowercased scheme, and derives the
 * first hop's same-site flag and Referer from the page's own address. Follow resolves each
 * Location against the current hop, refuses another scheme or a chain past kMostRedirects, and
 * derives the next Referer from the previous Referer rather than from the hop, so a trimmed or
 * dropped one stays that way. The same-site flag can only go from true to false. CookieHeader
 * filters the engine's cookies for the current hop by that flag and the request's kind.
 */
#include "PageRequestChain.h"

#include "../../../glib/GObjectPtr.h"

namespace platform::gtk {

namespace {

constexpr auto kUriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

// Null when the text does not parse; callers test for it before use.
GUriPtr Parse(const std::string& address) {
    return GUriPtr(g_uri_parse(address.c_str(), kUriFlags, nullptr));
}

std::string Text(const gchar* text) { return text != nullptr ? text : ""; }

// Only http or https with a non-empty host counts.
bool IsWeb(GUri* uri) {
    const std::string scheme = Text(g_uri_get_scheme(uri));
    return (scheme == "http" || scheme == "https") && g_uri_get_host(uri) != nullptr && *g_uri_get_host(uri) != '\0';
}

bool SameOrigin(GUri* a, GUri* b) {
    return g_ascii_strcasecmp(g_uri_get_scheme(a), g_uri_get_scheme(b)) == 0 &&
           g_ascii_strcasecmp(g_uri_get_host(a), g_uri_get_host(b)) == 0 && g_uri_get_port(a) == g_uri_get_port(b);
}

// The registrable domain ("example.com" of "a.b.example.com"); the host itself where there is
// none (an address, "localhost").
std::string Site(GUri* uri) {
    // Lowercased first. Example: "A.B.Example.COM" gives "a.b.example.com", then "example.com".
    // The base points inside host, so it is copied into the returned string before host is freed.
    const GCharPtr host(g_ascii_strdown(g_uri_get_host(uri), -1));
    const char* base = soup_tld_get_base_domain(host.get(), nullptr);
    return base != nullptr ? base : host.get();
}

// The scheme must match too, so http and https of one domain are different sites.
bool SameSiteAs(GUri* a, GUri* b) {
    return g_ascii_strcasecmp(g_uri_get_scheme(a), g_uri_get_scheme(b)) == 0 && Site(a) == Site(b);
}

// The address without what never goes in a Referer: its user, password and fragment (and a
// port that is its scheme's own).
std::string AsReferrer(GUri* uri, bool originOnly) {
    const int port = g_uri_get_port(uri);
    const bool defaultPort = (port == 80 && g_ascii_strcasecmp(g_uri_get_scheme(uri), "http") == 0) ||
                             (port == 443 && g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") == 0);
    const GUriPtr sent(g_uri_build(G_URI_FLAGS_ENCODED, g_uri_get_scheme(uri), nullptr, g_uri_get_host(uri),
                                   defaultPort ? -1 : port, originOnly ? "/" : g_uri_get_path(uri),
                                   originOnly ? nullptr : g_uri_get_query(uri), nullptr));
    const GCharPtr text(g_uri_to_string(sent.get()));
    return Text(text.get());
}

// strict-origin-when-cross-origin, from the Referer the hop before sent.
std::string ReferrerFor(const std::string& before, GUri* target) {
    // An empty earlier Referer stays empty for the rest of the chain.
    const GUriPtr from = before.empty() ? nullptr : Parse(before);
    if (!from || !IsWeb(from.get())) {
        return {};
    }
    if (g_ascii_strcasecmp(g_uri_get_scheme(from.get()), "https") == 0 &&
        g_ascii_strcasecmp(g_uri_get_scheme(target), "http") == 0) {
        return {};
    }
    return AsReferrer(from.get(), !SameOrigin(from.get(), target));
}

}  // namespace

PageRequestChain::PageRequestChain(const std::string& page, const std::string& address, Kind kind)
    : m_page(page), m_kind(kind) {
    const GUriPtr pageUri = Parse(page);
    const GUriPtr target = Parse(address);
    // An address that is not http or https leaves every member empty or false, and Follow then
    // refuses everything.
    if (!target || !IsWeb(target.get())) {
        return;
    }
    const GCharPtr text(g_uri_to_string(target.get()));
    m_address = Text(text.get());
    const GCharPtr scheme(g_ascii_strdown(g_uri_get_scheme(target.get()), -1));
    m_scheme = Text(scheme.get());
    const bool webPage = pageUri && IsWeb(pageUri.get());
    m_sameSite = webPage && SameSiteAs(pageUri.get(), target.get());
    m_referrer = webPage ? ReferrerFor(AsReferrer(pageUri.get(), false), target.get()) : "";
}

bool PageRequestChain::Follow(const std::string& location) {
    // Counted before the checks, so twenty Follow calls can pass and the twenty-first is refused;
    // a refused hop also counts.
    if (m_address.empty() || ++m_redirects > kMostRedirects) {
        return false;
    }
    const GCharPtr resolved(g_uri_resolve_relative(m_address.c_str(), location.c_str(), kUriFlags, nullptr));
    const GUriPtr next = resolved ? Parse(resolved.get()) : nullptr;
    // Compared with the first hop's scheme, so both https to http and http to https are refused.
    if (!next || !IsWeb(next.get()) || g_ascii_strcasecmp(g_uri_get_scheme(next.get()), m_scheme.c_str()) != 0) {
        return false;
    }
    const GUriPtr pageUri = Parse(m_page);
    m_sameSite = m_sameSite && pageUri && SameSiteAs(pageUri.get(), next.get());
    m_referrer = ReferrerFor(m_referrer, next.get());
    const GCharPtr text(g_uri_to_string(next.get()));
    m_address = Text(text.get());
    return true;
}

std::string PageRequestChain::CookieHeader(const std::vector<SoupCookie*>& cookies) const {
    GSList* sent = nullptr;
    for (SoupCookie* cookie : cookies) {
        const SoupSameSitePolicy policy = soup_cookie_get_same_site_policy(cookie);
        // None cookies always go; Lax ones go when same-site or for a navigation; Strict ones go
        // only when same-site.
        if (m_sameSite || policy == SOUP_SAME_SITE_POLICY_NONE ||
            (policy == SOUP_SAME_SITE_POLICY_LAX && m_kind == Kind::Navigation)) {
            sent = g_slist_prepend(sent, cookie);
        }
    }
    // Prepending and then reversing keeps the caller's order.
    sent = g_slist_reverse(sent);
    const GCharPtr header(sent != nullptr ? soup_cookies_to_cookie_header(sent) : nullptr);
    // Frees the list cells only; the cookies stay the caller's.
    g_slist_free(sent);
    return Text(header.get());
}

}  // namespace platform::gtk
