// The first-open report of the "baidu" platform, against the portal's /report route.
#include <gtest/gtest.h>

#include <regex>

#include "Artifacts.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "LauncherWindow.h"
#include "PortalServer.h"

using namespace std::chrono_literals;

namespace {

TEST(StartupReport, ReportsOnceWithMacAndTimeThenMarksTheConfig) {
    // Started first: the config lines below name its address, which only exists once it runs.
    demo_portal::PortalServer portal({e2e::DemoPortalRoot()});
    portal.Start();
    e2e::DisplaySession display;
    const std::vector<std::string> config = {
        "page=" + portal.Url("/login.html?game=varnholt"),
        "platform=baidu",
        "success=" + portal.Url("/report?game=varnholt&channel=demo"),
    };
    e2e::ClientInstall install({.configLines = config});
    // Read before the start, so the later comparison proves the client only appended to the file
    // and left every earlier byte as written.
    const std::string original = install.ReadConfig();
    install.Start(display);

    // The report goes to the success line's address. Game and channel come back from that
    // address's own query; mac and time are the client's additions.
    const auto report = portal.WaitForRequest("/report", 30s);
    ASSERT_TRUE(report.has_value()) << install.Output();
    EXPECT_EQ(report->method, "GET");
    EXPECT_EQ(report->userAgent, "orvex-client");
    EXPECT_EQ(report->QueryValue("game"), "varnholt");
    EXPECT_EQ(report->QueryValue("channel"), "demo");
    // Twelve hex digits with no separators, e.g. 0A1B2C3D4E5F.
    EXPECT_TRUE(std::regex_match(report->QueryValue("mac").value_or(""), std::regex("[0-9A-Fa-f]{12}")))
        << report->query;
    // A clock reading with a fixed +0800 offset, e.g. 08:15:42 GMT+0800.
    EXPECT_TRUE(std::regex_match(report->QueryValue("time").value_or(""),
                                 std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9] GMT\\+0800")))
        << report->query;

    // The mark arrives as one more CRLF line after the original text. Waiting first lets that
    // write land before the exact comparison.
    ASSERT_TRUE(install.WaitForConfigEnding("\r\nfirstopen=false", 10s)) << install.ReadConfig();
    EXPECT_EQ(install.ReadConfig(), original + "\r\nfirstopen=false");

    const auto launcher = display.WaitForWindow(e2e::LauncherWindow::kNamePattern, 60s);
    ASSERT_TRUE(launcher.has_value()) << install.Output();
    const auto status = install.CloseAndWaitForExit(display, *launcher, 60s);
    ASSERT_TRUE(status.has_value()) << install.Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << install.Output();
    // Counted after the clean exit, so a second report sent at any point in the run would show
    // here.
    EXPECT_EQ(portal.CountRequests("/report"), 1u);
}

}  // namespace
