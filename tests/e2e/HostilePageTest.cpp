// What a page or a server the client does not control can make it do: open addresses of
// any scheme outside, pass non-web addresses off as the game entry, or flood the report.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "ClientFixture.h"
#include "ScreenLayout.h"
#include "TempDirectory.h"

using namespace std::chrono_literals;
namespace layout = e2e::layout;

namespace {

using Clock = std::chrono::steady_clock;

// An HTTP server on loopback that answers its one request with a 1 GiB body, written as
// fast as the peer takes it, and counts what the peer took before it hung up.
class FloodServer {
public:
    static constexpr std::uint64_t kBodySize = 1ull << 30;

    FloodServer() {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("flood server: cannot listen");
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }

    ~FloodServer() {
        m_stop = true;
        ::shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        ::close(m_listener);
    }

    std::string Url(const std::string& pathAndQuery) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + pathAndQuery;
    }
    // Bytes of the body written before the peer closed, once it has; nullopt until then.
    std::optional<std::uint64_t> WaitForHangUp(std::chrono::milliseconds timeout) const {
        const auto deadline = Clock::now() + timeout;
        while (!m_done && Clock::now() < deadline) std::this_thread::sleep_for(50ms);  // polling pace of a condition wait
        return m_done ? std::optional<std::uint64_t>(m_sent.load()) : std::nullopt;
    }

private:
    void Serve() {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) return;
        timeval limit{1, 0};  // so that a stalled peer cannot keep the test's teardown waiting
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<std::size_t>(got));
        }
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: " +
                                 std::to_string(kBodySize) + "\r\n\r\n";
        ::send(connection, head.data(), head.size(), MSG_NOSIGNAL);
        const std::string block(1 << 20, 'x');
        while (!m_stop && m_sent < kBodySize) {
            const ssize_t put = ::send(connection, block.data(), block.size(), MSG_NOSIGNAL);
            if (put < 0 && errno == EAGAIN) continue;
            if (put <= 0) break;
            m_sent += static_cast<std::uint64_t>(put);
        }
        ::close(connection);
        m_done = true;
    }

    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::atomic<std::uint64_t> m_sent{0};
};

// The test's own pages, which the portal serves in place of the demo's: a base of the
// fixture's, so that the folder is there before the portal and outlasts it.
struct HostilePages {
    e2e::TempDirectory pages{"hostile-pages"};
};

class HostilePage : private HostilePages, public e2e::ClientFixture {
protected:
    HostilePage() : ClientFixture(pages.Path()) {}

    // Starts the client on one of the pages, with these settings besides.
    void StartOn(const std::string& page, std::vector<std::string> config,
                 e2e::GameClientStandIn gameClient = e2e::GameClientStandIn::Absent) {
        config.insert(config.begin(), "page=" + portal.Url(page));
        StartClient(config, gameClient);
    }

    // A page of our own beside the portal's routes.
    void WritePage(const std::string& name, const std::string& script) {
        pages.WriteFile(name, "<!doctype html><html><head><meta charset=utf-8>"
                              "<style>html,body{margin:0;height:100%;background:#1d5b4f}"
                              "a{display:block;width:100%;height:100%}</style></head>"
                              "<body><a id=link target=_blank></a><script>" + script + "</script></body></html>");
    }
};

// Each click on the page's one link (target=_blank) asks for a new window on the next
// address; the last one is a web address, which does open in the default browser.
TEST_F(HostilePage, NewWindowsOfOtherSchemesNeverLeaveTheClient) {
    const std::vector<std::string> hostile = {"ssh://127.0.0.1/", "smb://127.0.0.1/share", "foo://bar",
                                              "data:text/html,<b>x</b>", "javascript:void(0)"};
    std::string list;
    for (const auto& address : hostile) list += "\"" + address + "\",";
    const std::string web = portal.Url("/help.html");
    WritePage("links.html",
              "var targets=[" + list + "\"" + web + "\"], n=0, link=document.getElementById('link');"
              "link.href=targets[0];"
              "link.addEventListener('click',function(){var i=n++;"
              "setTimeout(function(){link.href=targets[n];fetch('/log?entry=click&n='+i,{method:'POST'});},0);});");
    StartOn("/links.html", {});
    ASSERT_TRUE(portal.WaitForRequest("/links.html", 30s).has_value()) << install->Output();

    const auto middle = launcher.PageOnScreen({layout::kLauncherWebViewWidth / 2, layout::kLauncherWebViewHeight / 2});
    for (std::size_t i = 0; i <= hostile.size(); ++i) {
        // The page may not have painted yet: click until this click is counted.
        const auto deadline = Clock::now() + 60s;
        do {
            ASSERT_TRUE(display.ClickAt(middle));
        } while (!portal.WaitForRequests("/log", i + 1, 2s) && Clock::now() < deadline);
        ASSERT_EQ(portal.CountRequests("/log"), i + 1) << install->Output();
    }
    ASSERT_TRUE(install->BrowserCalls().WaitFor(1, 30s)) << install->Output();
    // The web address came last: every earlier decision was taken by then.
    const auto calls = install->BrowserCalls().Calls();
    ASSERT_EQ(calls.size(), 1u) << calls[0].back();
    EXPECT_EQ(calls[0].back(), web);
    EXPECT_TRUE(install->Running());
}

// Frames of the sign-in page go to non-web addresses that hold the entry's fragment, one
// after the other; then a last frame goes to a real entry. Only that one reaches the
// external client: a platform may host its entry in a frame.
TEST_F(HostilePage, NonWebAddressesAreNoGameEntries) {
    // Frames of unknown schemes never finish loading: they go first, and the frames that do
    // load (in turn) keep the real entry well behind their navigations.
    WritePage("frames.html",
              "function frame(src,onload){var f=document.createElement('iframe');f.onload=onload;f.src=src;"
              "document.body.appendChild(f);}"
              "var blob=URL.createObjectURL(new Blob(['<h1>play.htm</h1>'],{type:'text/html'}))+'#play.htm';"
              "frame('foo://bar/play.htm');frame('mailto:a@play.htm');"
              "frame('data:text/html,<h1>play.htm</h1>',function(){frame('about:blank#play.htm',function(){"
              "frame(blob,function(){frame('/game/play.htm?server_id=S1');});});});");
    StartOn("/frames.html", {"airclient=true"}, e2e::GameClientStandIn::Installed);
    ASSERT_TRUE(install->ExternalGameClientCalls().WaitFor(1, 20s)) << install->Output();
    const auto calls = install->ExternalGameClientCalls().Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].back(), portal.Url("/game/play.htm?server_id=S1"));
    const auto status = install->WaitForExit(30s);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << install->Output();
}

// The report's answer is ignored, so none of it is read: the client hangs up at once,
// long before the gigabyte is through, and marks the report as made.
TEST_F(HostilePage, AHugeReportAnswerIsNotRead) {
    FloodServer flood;
    WritePage("plain.html", "");
    StartOn("/plain.html", {"platform=baidu", "success=" + flood.Url("/report?game=varnholt")});
    const auto sent = flood.WaitForHangUp(60s);
    ASSERT_TRUE(sent.has_value()) << install->Output();
    EXPECT_LT(*sent, 64ull << 20) << "bytes of the answer the client took";
    const auto deadline = Clock::now() + 30s;
    while (install->ReadConfig().find("\r\nfirstopen=false") == std::string::npos && Clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);  // polling pace of a condition wait
    }
    EXPECT_NE(install->ReadConfig().find("\r\nfirstopen=false"), std::string::npos);
    EXPECT_TRUE(install->Running());
}

}  // namespace
