// What a request the client makes for a page carries along its redirects: the browsers'
// default Referer, cut for good once cut; SameSite cookies only while the chain never left the
// page's site; redirects only to the scheme asked for, twenty at most.
#include "platform/gtk/page/requests/PageRequestChain.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <string>
#include <vector>

namespace {

using platform::gtk::PageRequestChain;

constexpr const char* kPage = "http://player:secret@www.example.com:8080/play/game.html?server=S1&token=abc#map";

struct Hop {
    std::string address;
    std::string referrer;
    bool sameSite;
};

struct ChainCase {
    const char* what;
    const char* page;
    const char* first;
    std::vector<const char*> redirects;  // each Location in turn
    std::vector<Hop> hops;               // the first hop, then one for each redirect followed
    bool lastRefused = false;            // the last redirect is refused
};

TEST(PageRequestChain, EachHopCarriesTheRefererAndTheSiteABrowserWouldGiveIt) {
    const std::string full = "http://www.example.com:8080/play/game.html?server=S1&token=abc";
    const std::string origin = "http://www.example.com:8080/";
    const ChainCase cases[] = {
        {"the game's own picture", kPage, "http://www.example.com:8080/icon.png", {}, {{"http://www.example.com:8080/icon.png", full, true}}},
        {"another port of the game's host", kPage, "http://www.example.com:9090/icon.png", {},
         {{"http://www.example.com:9090/icon.png", origin, true}}},
        {"another host of the game's site", kPage, "http://img.example.com/icon.png", {},
         {{"http://img.example.com/icon.png", origin, true}}},
        {"another site", kPage, "http://cdn.example.net/a.png", {}, {{"http://cdn.example.net/a.png", origin, false}}},
        {"another address", "http://127.0.0.1:8080/game.html", "http://127.0.0.2:8080/a.png", {},
         {{"http://127.0.0.2:8080/a.png", "http://127.0.0.1:8080/", false}}},
        {"from https to http", "https://www.example.com/game.html?q=1", "http://www.example.com/a.png", {},
         {{"http://www.example.com/a.png", "", false}}},
        {"a redirect to another site", kPage, "http://www.example.com:8080/avatar", {"http://cdn.example.net/a.png"},
         {{"http://www.example.com:8080/avatar", full, true}, {"http://cdn.example.net/a.png", origin, false}}},
        {"there and back again", kPage, "http://www.example.com:8080/bounce",
         {"http://cdn.example.net/back", "http://www.example.com:8080/final.png"},
         {{"http://www.example.com:8080/bounce", full, true},
          {"http://cdn.example.net/back", origin, false},
          {"http://www.example.com:8080/final.png", origin, false}}},
        {"a relative redirect", kPage, "http://www.example.com:8080/play/icon", {"../pictures/icon.png"},
         {{"http://www.example.com:8080/play/icon", full, true}, {"http://www.example.com:8080/pictures/icon.png", full, true}}},
        {"https that went to http and back", "https://www.example.com/g.html", "https://www.example.com/a",
         {"https://cdn.example.net/b"},
         {{"https://www.example.com/a", "https://www.example.com/g.html", true}, {"https://cdn.example.net/b", "https://www.example.com/", false}}},
        {"a redirect to https", kPage, "http://www.example.com:8080/a", {"https://www.example.com:8080/a"},
         {{"http://www.example.com:8080/a", full, true}}, true},
        {"a redirect to http", "https://www.example.com/g.html", "https://www.example.com/a", {"http://www.example.com/a"},
         {{"https://www.example.com/a", "https://www.example.com/g.html", true}}, true},
        {"a redirect to a file", kPage, "http://www.example.com:8080/a", {"file:///etc/passwd"},
         {{"http://www.example.com:8080/a", full, true}}, true},
        {"a redirect to data", kPage, "http://www.example.com:8080/a", {"data:image/png;base64,AAAA"},
         {{"http://www.example.com:8080/a", full, true}}, true},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.what);
        PageRequestChain chain(c.page, c.first);
        for (std::size_t hop = 0;; ++hop) {
            ASSERT_LT(hop, c.hops.size());
            EXPECT_EQ(chain.Address(), c.hops[hop].address);
            EXPECT_EQ(chain.Referrer(), c.hops[hop].referrer);
            EXPECT_EQ(chain.SameSite(), c.hops[hop].sameSite);
            if (hop == c.redirects.size()) break;
            const bool followed = chain.Follow(c.redirects[hop]);
            if (c.lastRefused && hop + 1 == c.redirects.size()) {
                EXPECT_FALSE(followed);
                break;
            }
            ASSERT_TRUE(followed);
        }
    }
}

TEST(PageRequestChain, TwentyRedirectsAreFollowedAndNoMore) {
    PageRequestChain chain(kPage, "http://www.example.com:8080/0");
    for (int hop = 1; hop <= PageRequestChain::kMostRedirects; ++hop) {
        ASSERT_TRUE(chain.Follow("/" + std::to_string(hop))) << hop;
    }
    EXPECT_EQ(chain.Address(), "http://www.example.com:8080/20");
    EXPECT_FALSE(chain.Follow("/21"));
}

TEST(PageRequestChain, WhatIsNoWebAddressIsNotFetched) {
    for (const char* address : {"blob:http://www.example.com/1", "data:image/png;base64,AAAA", "file:///tmp/a.png", "", "http://"}) {
        PageRequestChain chain(kPage, address);
        EXPECT_EQ(chain.Address(), "") << address;
        EXPECT_FALSE(chain.Follow("http://www.example.com/a.png")) << address;
    }
}

// The cookies the engine holds for the hop's address: all of them on a same-site hop, only
// those without SameSite Strict or Lax on another.
TEST(PageRequestChain, SameSiteCookiesGoOnlyWhereTheChainNeverLeftTheSite) {
    const struct {
        const char* name;
        SoupSameSitePolicy policy;
    } kept[] = {{"hsess", SOUP_SAME_SITE_POLICY_STRICT}, {"laxc", SOUP_SAME_SITE_POLICY_LAX}, {"jsess", SOUP_SAME_SITE_POLICY_NONE}};
    std::vector<SoupCookie*> cookies;
    for (const auto& cookie : kept) {
        cookies.push_back(soup_cookie_new(cookie.name, "1", "www.example.com", "/", -1));
        soup_cookie_set_same_site_policy(cookies.back(), cookie.policy);
    }
    for (const auto kind : {PageRequestChain::Kind::Subresource, PageRequestChain::Kind::Navigation}) {
        PageRequestChain chain(kPage, "http://www.example.com:8080/bounce", kind);
        EXPECT_EQ(chain.CookieHeader(cookies), "hsess=1; laxc=1; jsess=1");
        ASSERT_TRUE(chain.Follow("http://cdn.example.net/back"));
        ASSERT_TRUE(chain.Follow("http://www.example.com:8080/final.png"));
        // A link followed across sites carries Lax cookies, as a browser's does; a picture does not.
        EXPECT_EQ(chain.CookieHeader(cookies), kind == PageRequestChain::Kind::Navigation ? "laxc=1; jsess=1" : "jsess=1");
        EXPECT_EQ(chain.CookieHeader({}), "");
    }
    for (SoupCookie* cookie : cookies) soup_cookie_free(cookie);
}

}  // namespace
