// The sign-in page when the world is not the demo's: no usable address, servers that answer
// errors or hold the request, proxies that refuse or want a login. The player always ends up
// with a page and a way to try again, never with a ring turning for ever.
#include "LauncherEdgeCasesFixture.h"
#include "LoopbackProxy.h"

namespace launcher_edge_cases {
namespace {

// The client's error page and a server's own (white) page.
bool IsErrorPageBackground(const e2e::Rgb& c) { return c.Near({20, 17, 15}, 4); }
bool IsWhite(const e2e::Rgb& c) { return c.Near({255, 255, 255}, 4); }

// Where the panel's page shows, well clear of any text on it.
constexpr layout::Point kPageCorner{10, 10};
// The slow notice's "重试", under the ring in the middle of the page's place.
constexpr layout::Point kSlowRetry{341, 221};

class SignInTrouble : public LauncherEdgeCases {
protected:
    bool WaitForLog(const std::string& text, std::chrono::milliseconds timeout = 60s) const {
        return e2e::WaitUntil([&] { return install->Output().find(text) != std::string::npos; }, timeout);
    }

    // Runs the client behind the proxy with the sign-in page at this address.
    void StartBehind(const e2e::LoopbackProxy& proxy, const std::string& page) {
        const e2e::Environment viaProxy = e2e::Environment::Empty()
                                              .Set("http_proxy", proxy.Url())
                                              .Set("https_proxy", proxy.Url())
                                              .Set("no_proxy", "example.invalid")
                                              .Set("NO_PROXY", "example.invalid");
        Install({"page=" + page});
        StartInstalled({"--verbose"}, &viaProxy);
    }
};

TEST_F(SignInTrouble, AStartPageThatIsNoAddressShowsTheErrorPageAtOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> config;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"empty_url_argument", {"platform=360", SignInPageSetting()}, {"-uid", "5", "-url", ""}},
        {"empty_page_setting", {"page="}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Install(c.config);
        std::vector<std::string> arguments{"--verbose"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        StartInstalled(arguments);
        EXPECT_TRUE(WaitForPagePixel(kPageCorner, IsErrorPageBackground, Name() + "-" + c.name + ".png"))
            << install->Output();
        EXPECT_TRUE(WaitForLog("the sign-in page's address is empty")) << install->Output();
        // F5 has nothing to load: the page stays, never a blank panel.
        EXPECT_TRUE(e2e::WaitUntil(
            [&] {
                display.Key("F5");
                return WaitForLog("shows its error page again", 3s);
            },
            60s))
            << install->Output();
        EXPECT_TRUE(WaitForPagePixel(kPageCorner, IsErrorPageBackground, Name() + "-" + c.name + "-F5.png"));
        EXPECT_EQ(portal.CountRequests("/login.html"), 0u);
        install.reset();
    }
}

// A server in trouble: next to no page gets the client's error page, a page of its own shows;
// either way F5 and Ctrl+R ask again.
TEST_F(SignInTrouble, ErrorStatusesShowAPageAndTheKeysLoadItAgain) {
    struct Case {
        const char* name;
        const char* query;
        bool (*check)(const e2e::Rgb&);
        const char* logged;
    };
    const Case cases[] = {
        {"empty_503", "status=503", IsErrorPageBackground, "(HTTP 503)"},
        {"own_page_500", "status=500&size=3000", IsWhite, "(HTTP 500, the server's own page shows)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = portal.CountRequests("/fail");
        Install({"page=" + portal.Url(std::string("/fail?") + c.query)});
        StartInstalled();
        EXPECT_TRUE(WaitForPagePixel(kPageCorner, c.check, Name() + "-" + c.name + ".png")) << install->Output();
        EXPECT_TRUE(WaitForLog(std::string("the sign-in page could not be loaded: ") + portal.Url("/fail") + " " + c.logged))
            << install->Output();
        EXPECT_TRUE(PressUntilRequested("F5", "/fail", before + 2)) << Diagnostics();
        EXPECT_TRUE(PressUntilRequested("ctrl+r", "/fail", before + 3)) << Diagnostics();
        EXPECT_TRUE(WaitForPagePixel(kPageCorner, c.check, Name() + "-" + c.name + "-again.png"));
        install.reset();
    }
}

TEST_F(SignInTrouble, APageThatNeverComesOffersRetryWhileItWaits) {
    Install({"page=" + portal.Url("/hang?x=1")});
    const auto started = Clock::now();
    StartInstalled({"--verbose"});
    ASSERT_TRUE(portal.WaitForRequest("/hang", 30s).has_value()) << Diagnostics();
    ASSERT_TRUE(WaitForLog("page slow, retry offered")) << install->Output();
    EXPECT_GE(Clock::now() - started, 14s) << "a healthy portal gets its time first";
    // The offer is the error page's button, over the still turning ring.
    const auto retry = launcher.PageOnScreen(kSlowRetry);
    const auto isButton = [](const e2e::Rgb& c) { return c.Near({0x2a, 0x21, 0x1b}, 10) || c.Near({0x3a, 0x2c, 0x22}, 10); };
    ASSERT_TRUE(display.WaitForPixel(retry.x - 40, retry.y - 10, isButton, e2e::ArtifactPath(Name() + ".png")))
        << "no 重试 under the ring";
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            display.ClickAt(retry);
            return portal.WaitForRequests("/hang", 2, 3s);
        },
        60s))
        << Diagnostics();
    EXPECT_TRUE(install->Running());
}

// A proxy that turns the page away: on a tunnel (an empty 502) or with a body no browser
// shows (the engine stops that load itself, which is no stop of the client's).
TEST_F(SignInTrouble, AProxyThatRefusesGetsTheErrorPageAndAWarning) {
    struct Case {
        const char* name;
        e2e::LoopbackProxy::Mode mode;
        std::string page;
    };
    const Case cases[] = {
        {"tunnel_refused", e2e::LoopbackProxy::Mode::Refuse, "https://127.0.0.1:" + std::to_string(portal.Port()) + "/login.html"},
        {"unshowable_answer", e2e::LoopbackProxy::Mode::RefuseBinary, portal.Url("/login.html")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::LoopbackProxy proxy(c.mode);
        StartBehind(proxy, c.page);
        EXPECT_TRUE(WaitForPagePixel(kPageCorner, IsErrorPageBackground, Name() + "-" + c.name + ".png"))
            << install->Output();
        EXPECT_TRUE(WaitForLog("varnholt-WARNING")) << install->Output();
        EXPECT_FALSE(proxy.Requests().empty());
        EXPECT_EQ(portal.CountRequests("/login.html"), 0u) << "the proxy let nothing through";
        install.reset();
    }
}

TEST_F(SignInTrouble, AProxyLoginIsAskedForAndACancelledOneGivesTheErrorPage) {
    e2e::LoopbackProxy proxy(e2e::LoopbackProxy::Mode::Login);
    const auto prompt = [&]() -> std::optional<e2e::WindowId> {
        std::optional<e2e::WindowId> found;
        e2e::WaitUntil(
            [&] {
                for (const e2e::WindowId window : display.ProcessWindows(install->Pid(), "^需要登录$")) {
                    found = window;
                }
                return found.has_value();
            },
            60s);
        return found;
    };

    StartBehind(proxy, portal.Url("/login.html?game=varnholt"));
    auto window = prompt();
    ASSERT_TRUE(window.has_value()) << "no login prompt; " << install->Output();
    EXPECT_EQ(portal.CountRequests("/login.html"), 0u);
    ASSERT_TRUE(display.Activate(*window));
    ASSERT_TRUE(display.Type(e2e::LoopbackProxy::kUser));
    ASSERT_TRUE(display.Key("Tab"));
    ASSERT_TRUE(display.Type(e2e::LoopbackProxy::kPassword));
    ASSERT_TRUE(display.Key("Return"));
    EXPECT_TRUE(portal.WaitForRequest("/login.html", 60s).has_value()) << Diagnostics();
    EXPECT_TRUE(WaitForSignInPainted()) << install->Output();
    install.reset();

    StartBehind(proxy, portal.Url("/login.html?game=varnholt"));
    window = prompt();
    ASSERT_TRUE(window.has_value()) << "no login prompt; " << install->Output();
    ASSERT_TRUE(display.Activate(*window));
    ASSERT_TRUE(display.Key("Escape"));
    EXPECT_TRUE(WaitForPagePixel(kPageCorner, IsErrorPageBackground, Name() + "-cancelled.png")) << install->Output();
    EXPECT_TRUE(WaitForLog("the login the server asked for was cancelled")) << install->Output();
}

}  // namespace
}  // namespace launcher_edge_cases
