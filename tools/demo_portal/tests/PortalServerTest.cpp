/*
 * Drives PortalServer end to end over real loopback sockets and checks both the HTTP answers and
 * what the request log recorded. Fixture tests start one server per test on a TempPortalTree root
 * with system-chosen ports, and client() builds a fresh LoopbackHttpClient on the main port.
 * Startup and address tests build their own servers. Routes that hold a request are called from
 * std::async threads, so the test thread can meanwhile wait on the log and call AnswerHeldRequests
 * or Stop.
 */
#include "PortalServer.h"

#include <gtest/gtest.h>

#include <future>

#include "LoopbackHttpClient.h"
#include "TempPortalTree.h"

using namespace std::chrono_literals;
using demo_portal::HttpOutcome;
using demo_portal::LoopbackHttpClient;
using demo_portal::PortalServer;

namespace {

// Declaring tree before server matters: the root exists when server is built, and server,
// destroyed first, stops its thread before the tree goes away.
class PortalServerTest : public ::testing::Test {
protected:
    void SetUp() override { server.Start(); }

    std::string LoginCookie(const std::string& form) {
        const auto exchange = client().Post("/login", "application/x-www-form-urlencoded", form);
        const auto cookie = exchange.response.Header("Set-Cookie");
        return cookie ? cookie->substr(0, cookie->find(';')) : "";
    }
    LoopbackHttpClient client() const { return LoopbackHttpClient(server.Port()); }

    TempPortalTree tree;
    // Only root is given, so both ports are chosen by the system and the address stays 127.0.0.1.
    PortalServer server{{tree.Root()}};
};

TEST_F(PortalServerTest, ListensOnTwoLoopbackPorts) {
    EXPECT_NE(server.Port(), 0);
    EXPECT_NE(server.FramePort(), 0);
    EXPECT_NE(server.Port(), server.FramePort());
    EXPECT_EQ(server.Url("/a?b"), "http://127.0.0.1:" + std::to_string(server.Port()) + "/a?b");
    EXPECT_EQ(server.FrameUrl("/"), "http://127.0.0.1:" + std::to_string(server.FramePort()) + "/");
}

// Another address of loopback is another site: its own addresses name it.
TEST(PortalServerAddress, ListensOnTheLoopbackAddressItIsGiven) {
    TempPortalTree tree;
    // The ports default to 0 here too; only the address changes, and Url and FrameUrl take it from
    // the options.
    PortalServer other({.root = tree.Root(), .address = "127.0.0.2"});
    other.Start();
    EXPECT_EQ(other.Url("/a"), "http://127.0.0.2:" + std::to_string(other.Port()) + "/a");
    EXPECT_EQ(other.FrameUrl("/a"), "http://127.0.0.2:" + std::to_string(other.FramePort()) + "/a");
    // "no address" does not parse as an inet address, so Listen throws on the server thread and
    // Start rethrows it.
    PortalServer nowhere({.root = tree.Root(), .address = "no address"});
    EXPECT_THROW(nowhere.Start(), std::runtime_error);
}

// An open redirect to anywhere, and a cookie with the attributes a page's script cannot set;
// the log keeps each request's Referer.
TEST_F(PortalServerTest, RedirectsAnywhereAndSetsTheCookieAsked) {
    const auto redirected = client().Get("/redirect?to=http%3A%2F%2F127.0.0.2%3A9%2Fa.png%3Fx%3D1", {"Referer: http://here/"});
    EXPECT_EQ(redirected.response.status, 302);
    EXPECT_EQ(redirected.response.Header("Location"), "http://127.0.0.2:9/a.png?x=1");
    // The log keeps arrival order, so front() is the redirect just made.
    EXPECT_EQ(server.RequestsTo("/redirect").front().referer, "http://here/");
    EXPECT_EQ(client().Get("/redirect").response.status, 400);
    // Decoded, this target carries a CR LF; the route refuses it rather than put it into Location.
    EXPECT_EQ(client().Get("/redirect?to=a%0D%0ASet-Cookie:%20x=1").response.status, 400) << "a header of its own";

    // The decoded value is sent back verbatim as the Set-Cookie header, attributes included, with
    // an empty 204.
    const auto cookie = client().Get("/set-cookie?c=hsess%3D1%3B%20HttpOnly%3B%20SameSite%3DStrict");
    EXPECT_EQ(cookie.response.status, 204);
    EXPECT_EQ(cookie.response.Header("Set-Cookie"), "hsess=1; HttpOnly; SameSite=Strict");
    EXPECT_EQ(client().Get("/set-cookie").response.status, 400);
}

TEST_F(PortalServerTest, EntryUrlCarriesAnyTargetAsHexBytes) {
    const std::string entry = server.Url("/entry.html?to=");
    // Each byte becomes two lowercase hex digits: '/' is 0x2f, giving "2f", and the space before
    // 'b' gives "20".
    EXPECT_EQ(server.EntryUrl("/play.htm?a b"), entry + "2f706c61792e68746d3f612062");
    // UTF-8 bytes as they are, high bit set.
    EXPECT_EQ(server.EntryUrl("\xE9\xA3\x8E"), entry + "e9a38e");
    // An empty target leaves to= empty, and a pad of 0 adds no &pad.
    EXPECT_EQ(server.EntryUrl(""), entry);
    EXPECT_EQ(server.EntryUrl("/x", 100), entry + "2f78&pad=100");
    // Its own address never looks like a game entry, whatever it leads to.
    EXPECT_EQ(server.EntryUrl("/game/play.html").find("play.htm"), std::string::npos);
}

TEST_F(PortalServerTest, StaticFilesCarryTypeAndCacheHeaders) {
    const auto got = client().Get("/index.html");
    ASSERT_EQ(got.outcome, HttpOutcome::Answered);
    EXPECT_EQ(got.response.status, 200);
    EXPECT_EQ(got.response.body, TempPortalTree::kIndex);
    EXPECT_EQ(got.response.Header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(got.response.Header("Cache-Control"), "max-age=3600");
    const auto etag = got.response.Header("ETag");
    ASSERT_TRUE(etag.has_value());

    // Replaying the ETag the first answer carried yields 304 with no body; an ETag that does not
    // match, as in the next case, gets the full 200.
    const auto again = client().Get("/index.html", {"If-None-Match: " + *etag});
    EXPECT_EQ(again.response.status, 304);
    EXPECT_TRUE(again.response.body.empty());

    const auto stale = client().Get("/index.html", {"If-None-Match: \"0-0\""});
    EXPECT_EQ(stale.response.status, 200);
}

TEST_F(PortalServerTest, HeadAnswersWithoutBodyAndOtherMethodsAreRefused) {
    // HEAD keeps the status a GET would get but carries no body; POST to a static file gets 405.
    const auto head = client().Send("HEAD /index.html HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 5s);
    EXPECT_EQ(head.response.status, 200);
    EXPECT_TRUE(head.response.body.empty());
    const auto post = client().Post("/index.html", "text/plain", "x");
    EXPECT_EQ(post.response.status, 405);
}

TEST_F(PortalServerTest, TraversalNeverLeaksFilesOutsideTheRoot) {
    // Dot segments, plain and percent-encoded, an encoded slash or backslash, and the names
    // escape.txt and a dotfile; "root:" would mark a leaked /etc/passwd.
    const char* targets[] = {
        "/../secret.txt",         "/../../../../etc/passwd", "/%2e%2e/secret.txt", "/%2e%2e%2fsecret.txt",
        "/css/..%2f..%2fsecret.txt", "/escape.txt",          "/.hidden",           "/..%5csecret.txt",
    };
    for (const char* target : targets) {
        // A raw request line sends each target to the server exactly as written.
        const auto got = client().Send(std::string("GET ") + target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", 5s);
        ASSERT_EQ(got.outcome, HttpOutcome::Answered) << target;
        // libsoup itself turns some encodings away with 400 before the route sees them.
        const int status = got.response.status;
        EXPECT_TRUE(status == 400 || status == 403 || status == 404) << target << " -> " << status;
        EXPECT_EQ(got.response.body.find(TempPortalTree::kSecret), std::string::npos) << target;
        EXPECT_EQ(got.response.body.find("root:"), std::string::npos) << target;
    }
}

TEST_F(PortalServerTest, RoutesTakeOnlyTheirExactPath) {
    tree.Write("login.html", "sign-in page");
    tree.Write("logbook.txt", "logbook");
    // The two files share a prefix with /login and /log yet are served as files; the other three
    // match no route exactly and no file, so 404. The 2 s timeout keeps /hang.html from stalling
    // the test if it ever reached /hang.
    const std::pair<const char*, int> cases[] = {
        {"/login.html", 200}, {"/logbook.txt", 200}, {"/reporting", 404}, {"/hang.html", 404}, {"/api/status2", 404},
    };
    for (const auto& [target, status] : cases) {
        EXPECT_EQ(client().Get(target, {}, 2s).response.status, status) << target;
    }
}

TEST_F(PortalServerTest, RootRedirectsToTheSignInPage) {
    const auto got = client().Get("/");
    EXPECT_EQ(got.response.status, 303);
    EXPECT_EQ(got.response.Header("Location"), "/login.html?game=varnholt");
}

TEST_F(PortalServerTest, LoginSetsTheSessionCookieAndRedirectsToTheGameEntry) {
    const auto got = client().Post("/login", "application/x-www-form-urlencoded",
                                   "account=%E5%8B%87%E8%80%85&password=secret&server_id=S2");
    ASSERT_EQ(got.outcome, HttpOutcome::Answered);
    EXPECT_EQ(got.response.status, 303);
    const std::string location = got.response.Header("Location").value_or("");
    // rfind(prefix, 0) == 0 is a starts-with check.
    EXPECT_EQ(location.rfind("/game/play.html?server_id=S2&", 0), 0u) << location;
    EXPECT_NE(location.find("play.htm"), std::string::npos);
    EXPECT_EQ(got.response.Header("Cache-Control"), "no-store");

    const std::string cookie = got.response.Header("Set-Cookie").value_or("");
    EXPECT_EQ(cookie.rfind("varnholt_session=", 0), 0u) << cookie;
    EXPECT_NE(cookie.find("; HttpOnly"), std::string::npos) << cookie;
    EXPECT_NE(cookie.find("; Path=/"), std::string::npos) << cookie;

    // Only the name=value part before the first ';' is replayed, as a browser would send it.
    const auto status = client().Get("/api/status", {"Cookie: " + cookie.substr(0, cookie.find(';'))});
    EXPECT_EQ(status.response.Header("Content-Type"), "application/json");
    EXPECT_NE(status.response.body.find("\"signedIn\":true"), std::string::npos) << status.response.body;
    // The account was posted as percent-encoded UTF-8 and comes back decoded in the JSON.
    EXPECT_NE(status.response.body.find("\"account\":\"勇者\""), std::string::npos) << status.response.body;
    EXPECT_NE(status.response.body.find("\"serverId\":\"S2\""), std::string::npos) << status.response.body;
}

TEST_F(PortalServerTest, LoginRefusalsSetNoCookie) {
    struct Case {
        const char* form;
        int status;
        const char* location;
    };
    // An empty account, one of only spaces (%20%20), and a missing one all bounce back with
    // error=account.
    const Case cases[] = {
        {"account=&password=x", 303, "/login.html?game=varnholt&error=account"},
        {"account=%20%20&password=x", 303, "/login.html?game=varnholt&error=account"},
        {"password=x", 303, "/login.html?game=varnholt&error=account"},
    };
    for (const Case& c : cases) {
        const auto got = client().Post("/login", "application/x-www-form-urlencoded", c.form);
        EXPECT_EQ(got.response.status, c.status) << c.form;
        EXPECT_EQ(got.response.Header("Location"), c.location) << c.form;
        EXPECT_FALSE(got.response.Header("Set-Cookie").has_value()) << c.form;
    }
    // GET is refused with 405 even with the field in its query.
    const auto get = client().Get("/login?account=x");
    EXPECT_EQ(get.response.status, 405);
    EXPECT_FALSE(get.response.Header("Set-Cookie").has_value());
}

TEST_F(PortalServerTest, OddServerIdsFallBackToTheFirstServer) {
    // Decoded, server_id is "S1&evil=1", whose '&' would add a parameter of its own to the
    // redirect; it is not used, and the first server, S1, is.
    const auto got = client().Post("/login", "application/x-www-form-urlencoded",
                                   "account=a&server_id=S1%26evil%3D1");
    EXPECT_EQ(got.response.Header("Location").value_or("").rfind("/game/play.html?server_id=S1&entry=", 0), 0u);
}

TEST_F(PortalServerTest, StatusWithoutSessionSaysSignedOutAndNamesTheFrameOrigin) {
    // A cookie value that no session holds counts as signed out.
    const auto got = client().Get("/api/status", {"Cookie: varnholt_session=forged"});
    EXPECT_NE(got.response.body.find("\"signedIn\":false"), std::string::npos) << got.response.body;
    // FrameUrl("") is the origin alone: scheme, address and port, with no trailing slash.
    EXPECT_NE(got.response.body.find("\"frameOrigin\":\"" + server.FrameUrl("") + "\""), std::string::npos)
        << got.response.body;
}

TEST_F(PortalServerTest, RequestLogRecordsCookieUserAgentQueryAndTime) {
    const auto before = std::chrono::system_clock::now();
    const auto got = client().Get("/report?game=varnholt&mac=0011223344AA&time=10:00:00%20GMT%2B0800",
                                  {"Cookie: varnholt_session=abc; lang=zh", "User-Agent: orvex-client"});
    EXPECT_EQ(got.response.status, 200);
    const auto records = server.RequestsTo("/report");
    ASSERT_EQ(records.size(), 1u);
    const auto& record = records.front();
    EXPECT_EQ(record.method, "GET");
    EXPECT_EQ(record.path, "/report");
    // The query is logged raw; QueryValue decodes %20 to a space and %2B to '+'.
    EXPECT_EQ(record.query, "game=varnholt&mac=0011223344AA&time=10:00:00%20GMT%2B0800");
    EXPECT_EQ(record.QueryValue("time"), "10:00:00 GMT+0800");
    EXPECT_EQ(record.cookie, "varnholt_session=abc; lang=zh");
    EXPECT_TRUE(record.HasCookie("varnholt_session"));
    EXPECT_EQ(record.userAgent, "orvex-client");
    EXPECT_EQ(record.localPort, server.Port());
    EXPECT_GE(record.time, before);
    EXPECT_LE(record.time, std::chrono::system_clock::now());
}

TEST_F(PortalServerTest, RequestLogKeepsOrderAndCountsByPrefix) {
    client().Get("/log?frame_version=1.0.0.1");
    client().Get("/index.html");
    client().Post("/login", "application/x-www-form-urlencoded", "account=a");
    client().Get("/log?page_version=none");
    const auto all = server.Requests();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].path, "/log");
    EXPECT_EQ(all[2].method, "POST");
    EXPECT_EQ(all[2].body, "account=a");
    // "/log" counts 2 though "/login" starts with the same letters, so prefixes match at path
    // boundaries; "/" covers all four.
    EXPECT_EQ(server.CountRequests("/log"), 2u);  // not /login
    EXPECT_EQ(server.CountRequests("/login"), 1u);
    EXPECT_EQ(server.CountRequests("/"), 4u);
    server.ClearRequests();
    EXPECT_EQ(server.CountRequests("/"), 0u);
    // With the log empty and nothing sent, WaitForRequests gives up after 50 ms and returns false.
    EXPECT_FALSE(server.WaitForRequests("/log", 1, 50ms));
}

TEST_F(PortalServerTest, LogAnswersNoContent) {
    const auto got = client().Get("/log?frame_version=1.0.0.1");
    EXPECT_EQ(got.response.status, 204);
    EXPECT_EQ(got.response.Header("Cache-Control"), "no-store");
    EXPECT_EQ(server.RequestsTo("/log").at(0).QueryValue("frame_version"), "1.0.0.1");
}

TEST_F(PortalServerTest, FailAnswersTheErrorStatusWithAPageOfTheAskedSize) {
    struct Case {
        const char* target;
        int status;
        std::size_t smallest;
        std::size_t largest;
    };
    // A 503 with no size gives an empty body, and size=2000 gives 2000 to 2100 bytes. status=200
    // is not taken as an error, so 500 is sent with at least the 10 bytes asked for, and no status
    // at all means a 500 with no body.
    for (const Case& c : {Case{"/fail?status=503", 503, 0, 0}, Case{"/fail?status=500&size=2000", 500, 2000, 2100},
                          Case{"/fail?status=200&size=10", 500, 10, 200}, Case{"/fail", 500, 0, 0}}) {
        const auto got = client().Get(c.target);
        EXPECT_EQ(got.response.status, c.status) << c.target;
        EXPECT_GE(got.response.body.size(), c.smallest) << c.target;
        EXPECT_LE(got.response.body.size(), c.largest) << c.target;
    }
}

// A file as servers send it: an attachment under the name asked for (a long one in UTF-8 as
// well), or one whose connection closes in the middle of the length it announced.
TEST_F(PortalServerTest, DownloadSendsTheFileAskedForOrCutsItShort) {
    // 200 'n's, the three raw UTF-8 bytes that %E9%A3%8E decodes to, and ".zip": the whole long
    // name must reach the header.
    const std::string longName = std::string(200, 'n') + "\xE9\xA3\x8E.zip";
    const auto named = client().Get("/download?name=" + std::string(200, 'n') + "%E9%A3%8E.zip&size=10&attachment=1");
    EXPECT_EQ(named.response.status, 200);
    EXPECT_EQ(named.response.Header("Content-Disposition"), "attachment; filename=\"" + longName + "\"");
    // size=10 gives ten filler 'V' bytes.
    EXPECT_EQ(named.response.body, std::string(10, 'V'));
    // Nothing that would end the header or its quotes goes into it.
    EXPECT_EQ(client().Get("/download?name=a%0D%0AX:1&attachment=1").response.Header("Content-Disposition"), "attachment");
    EXPECT_EQ(client().Get("/download?name=a%22b&attachment=1").response.Header("Content-Disposition"), "attachment");

    // Content-Length still announces 5000, but the connection closes after 1000 bytes; the client
    // reports Answered with what arrived.
    const auto cut = client().Get("/download?name=c.bin&size=5000&cut=1000&attachment=1");
    ASSERT_EQ(cut.outcome, HttpOutcome::Answered);
    EXPECT_EQ(cut.response.status, 200);
    EXPECT_EQ(cut.response.Header("Content-Length"), "5000");
    EXPECT_EQ(cut.response.Header("Content-Disposition"), "attachment; filename=\"c.bin\"");
    EXPECT_EQ(cut.response.body, std::string(1000, 'V'));
    // The server goes on answering.
    EXPECT_EQ(client().Get("/download?size=3").response.body, "VVV");
}

// Framed as servers frame what they make as they go: gzip-coded, in chunks of 64 KiB, each cut
// short where nothing but the coding's end or the last chunk could tell.
TEST_F(PortalServerTest, DownloadCodesAndChunksTheFileAndCutsThatShortToo) {
    const auto coded = client().Get("/download?size=100000&gzip=1");
    EXPECT_EQ(coded.response.Header("Content-Encoding"), "gzip");
    // Content-Length is the coded size, the body starts with the gzip magic bytes 1f 8b, and it is
    // larger than the 100000 bytes it codes, so those bytes do not compress; the client keeps the
    // coded bytes.
    EXPECT_EQ(coded.response.Header("Content-Length"), std::to_string(coded.response.body.size()));
    EXPECT_EQ(coded.response.body.substr(0, 2), "\x1f\x8b");
    EXPECT_GT(coded.response.body.size(), 100000u) << "bytes that do not compress";

    // cut counts coded bytes. The first 40000 of an identical stream arrive, so the coded bytes
    // repeat from one request to the next, and with no Content-Length only the close marks the
    // end.
    const auto codedCut = client().Get("/download?size=100000&gzip=1&cut=40000");
    EXPECT_EQ(codedCut.response.Header("Content-Length"), std::nullopt) << "until the close";
    EXPECT_EQ(codedCut.response.body, coded.response.body.substr(0, 40000));

    const auto chunked = client().Get("/download?size=100000&chunked=1");
    EXPECT_EQ(chunked.response.Header("Transfer-Encoding"), "chunked");
    EXPECT_TRUE(chunked.response.body == std::string(100000, 'V')) << chunked.response.body.size();
    const auto chunkedCut = client().Get("/download?size=100000&chunked=1&cut=1000");
    // cut=1000 still delivers the whole first chunk of 65536 bytes (64 KiB) and closes before the
    // next, so only the missing last chunk shows the cut.
    EXPECT_TRUE(chunkedCut.response.body == std::string(65536, 'V')) << "the first chunk alone";
}

TEST_F(PortalServerTest, FramePortIsASecondOriginOnTheSameLog) {
    // A second client on the frame port lands in the same log; localPort tells which origin took
    // it.
    const auto got = LoopbackHttpClient(server.FramePort()).Get("/log?frame_version=none");
    EXPECT_EQ(got.response.status, 204);
    const auto record = server.WaitForRequest("/log", 1s);
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->localPort, server.FramePort());
}

TEST_F(PortalServerTest, HangNeverAnswersButIsLogged) {
    // With a 700 ms client timeout the outcome is TimedOut, since the route holds the request
    // while the log already has it.
    const auto got = client().Get("/hang?x=1", {}, 700ms);
    EXPECT_EQ(got.outcome, HttpOutcome::TimedOut);
    EXPECT_TRUE(server.WaitForRequests("/hang", 1, 1s));
    // Other requests keep flowing while one hangs.
    EXPECT_EQ(client().Get("/index.html").response.status, 200);
}

// A test holds a page back as long as it needs, then lets it come.
TEST_F(PortalServerTest, AnsweredHeldRequestsGoOnToTheirPathAndTheOthersKeepHanging) {
    // Each GET runs on its own std::async thread, so all three can hang at once while this thread
    // drives the server.
    const auto get = [port = server.Port()](std::string target, std::chrono::milliseconds timeout) {
        return std::async(std::launch::async, [=] { return LoopbackHttpClient(port).Get(target, {}, timeout); });
    };
    // then decodes to /game/play.html?x=1, a path on the portal, so it gets a 303; the 20 s
    // timeout leaves room for the answer.
    auto named = get("/hang?then=/game/play.html%3Fx%3D1", 20s);
    // "//example.com/" names another host, not a path on this portal, so it keeps hanging until
    // its 3 s timeout.
    auto elsewhere = get("/hang?then=//example.com/", 3s);
    auto unnamed = get("/hang?x=1", 3s);
    // Waits until all three are logged, so each is held when AnswerHeldRequests runs.
    ASSERT_TRUE(server.WaitForRequests("/hang", 3, 5s));
    server.AnswerHeldRequests();
    const auto answer = named.get();
    ASSERT_EQ(answer.outcome, HttpOutcome::Answered);
    EXPECT_EQ(answer.response.status, 303);
    EXPECT_EQ(answer.response.Header("Location"), "/game/play.html?x=1");
    EXPECT_EQ(elsewhere.get().outcome, HttpOutcome::TimedOut);
    EXPECT_EQ(unnamed.get().outcome, HttpOutcome::TimedOut);
}

TEST_F(PortalServerTest, StoppingClosesHeldRequests) {
    auto pending = std::async(std::launch::async, [port = server.Port()] {
        return LoopbackHttpClient(port).Get("/hang", {}, 20s);
    });
    ASSERT_TRUE(server.WaitForRequests("/hang", 1, 5s));
    // Stop must close the held connection: the client sees the close well before its own 20 s
    // timeout.
    const auto stopAt = std::chrono::steady_clock::now();
    server.Stop();
    ASSERT_EQ(pending.wait_for(10s), std::future_status::ready);
    EXPECT_NE(pending.get().outcome, HttpOutcome::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - stopAt, 10s);
    // After Stop nothing listens on the old port, so connecting fails.
    EXPECT_EQ(LoopbackHttpClient(server.Port()).Get("/index.html", {}, 1s).outcome, HttpOutcome::ConnectFailed);
    // A second Stop returns at once; the destructor calls it once more.
    server.Stop();
}

TEST(PortalServerStart, FailsForAMissingRootAndAPortInUse) {
    // A missing root is caught by the DocumentRoot check in Start, on the caller's thread.
    EXPECT_THROW(PortalServer({"/nonexistent/varnholt/portal"}).Start(), std::runtime_error);
    TempPortalTree tree;
    PortalServer first({tree.Root()});
    first.Start();
    // The second server asks for the port the first already holds, so its listen fails and Start
    // throws.
    PortalServer second({tree.Root(), first.Port()});
    EXPECT_THROW(second.Start(), std::runtime_error);
}

}  // namespace
