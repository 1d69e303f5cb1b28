// The client's command line as a user meets it: options that need no display, a clear
// word without one, and the platform's -url beside the client's own options.
#include <gtest/gtest.h>

#include <thread>

#include "Artifacts.h"
#include "ChildProcess.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "FrameActions.h"
#include "PortalServer.h"

using namespace std::chrono_literals;

namespace {

// Runs the client without any display; its stderr joins its stdout.
e2e::CommandResult RunWithoutDisplay(const std::vector<std::string>& arguments) {
    // The shell replaces itself with the client through exec, so the exit status is the client's
    // own, and 2>&1 joins stderr to stdout first; "sh" fills $0 so that "$@" begins at the
    // executable.
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh",
                                     e2e::ClientInstall::DefaultExecutable().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return e2e::ChildProcess::Run(argv, e2e::IsolatedEnvironment(), 60s);
}

TEST(CommandLine, AnswersWithoutADisplay) {
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string outputStart;
    };
    // Each output is checked only as a prefix, so the version and usage lines may go on. An
    // unknown switch, a platform's switches or -url all end with status 1 at the display, not with
    // a complaint about the arguments.
    const Case cases[] = {
        {{"--version"}, 0, "orvex-client 1.0.0.1\n"},
        {{"--help"}, 0, "Usage: orvex-client "},
        // A platform's own switches never stop the client: here it goes on to need a display.
        {{"--bogus"}, 1, "orvex-client: cannot open a display"},
        {{"-uid", "5", "-gameid=varnholt"}, 1, "orvex-client: cannot open a display"},
        {{}, 1, "orvex-client: cannot open a display"},
        {{"-url", "http://127.0.0.1:9/"}, 1, "orvex-client: cannot open a display"},
    };
    for (const Case& c : cases) {
        // Failure messages name a case by its first argument, or "(none)" for the empty command
        // line.
        const std::string name = c.arguments.empty() ? "(none)" : c.arguments[0];
        const e2e::CommandResult result = RunWithoutDisplay(c.arguments);
        ASSERT_TRUE(result.status.has_value()) << name;
        EXPECT_TRUE(result.status->exited) << name << ": " << result.status->Describe();
        EXPECT_EQ(result.status->code, c.exitCode) << name << ": " << result.output;
        EXPECT_EQ(result.output.rfind(c.outputStart, 0), 0u) << name << ": " << result.output;
        // No GTK message may show, even though each of these runs ends before any window.
        EXPECT_EQ(result.output.find("Gtk-"), std::string::npos) << name << ": " << result.output;
    }
}

// The "360" platform's start page comes after -url; --verbose beside it tells the files read.
TEST(CommandLine, UrlArgumentAndVerboseTogether) {
    demo_portal::PortalServer portal({e2e::DemoPortalRoot()});
    portal.Start();
    e2e::DisplaySession display;
    e2e::ClientInstall install({.configLines = {"platform=360", "page=" + portal.Url("/notice.html")}});
    // The -url value carries literal double quotes, as a launcher may pass it. The from=url that
    // the portal receives shows the quotes were removed, and the zero count on notice.html shows
    // -url won over the page setting.
    install.Start(display, {"--verbose", "-url", "\"" + portal.Url("/login.html?from=url") + "\""});
    const auto page = portal.WaitForRequest("/login.html", 60s);
    ASSERT_TRUE(page.has_value()) << install.Output();
    EXPECT_EQ(page->QueryValue("from"), "url");
    EXPECT_EQ(portal.CountRequests("/notice.html"), 0u);
    // A timeout here is not fatal: the EXPECT_NE on the log line below reports it with the whole
    // output.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (install.Output().find("sign-in page loaded") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);  // polling pace of a condition wait
    }
    const std::string output = install.Output();
    EXPECT_NE(output.find("settings read from " + install.ConfigFile().string()), std::string::npos) << output;
    EXPECT_NE(output.find("sign-in page loaded: " + portal.Url("/login.html")), std::string::npos) << output;
    // The loaded page is logged by path only, so the query value never appears in the output.
    EXPECT_EQ(output.find("from=url"), std::string::npos) << "no query is logged: " << output;
}

// Platforms' launchers start the client with switches of their own around -url: the launcher
// opens whatever they are, and -url keeps its meaning for "360" only. Logs never reach
// standard output.
TEST(CommandLine, PlatformSwitchesAroundUrlNeverStopTheClient) {
    demo_portal::PortalServer portal({e2e::DemoPortalRoot()});
    portal.Start();
    e2e::DisplaySession display;
    const auto page = [&](const std::string& from) { return portal.Url("/login.html?from=" + from); };
    struct Case {
        const char* name;
        const char* platform;
        std::vector<std::string> arguments;
        const char* expectedFrom;
    };
    const Case cases[] = {
        {"switches_before", "360", {"-uid", "5", "-url", page("before")}, "before"},
        {"quoted_then_switches", "360", {"-url", "\"" + page("quoted") + "\"", "-uid", "5", "-gameid=varnholt"}, "quoted"},
        {"gnu_switch_and_verbose", "360", {"--uid=5", "-url", page("gnu"), "--verbose"}, "gnu"},
        {"url_last_without_address", "360", {"-uid", "5", "-url"}, "setting"},
        {"other_platform", "rediruri", {"-uid", "5", "-url", page("argument")}, "setting"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The portal and display serve every case, so the requests made before this one are
        // counted, and only the first new request to /login.html is read.
        const std::size_t before = portal.CountRequests("/login.html");
        e2e::ClientInstall install({.configLines = {std::string("platform=") + c.platform, "page=" + page("setting")},
                                    .streams = e2e::ClientInstall::Options::Streams::Apart});
        install.Start(display, c.arguments);
        std::optional<std::string> from;
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                const auto requests = portal.RequestsTo("/login.html");
                // "setting" means the page= from the configuration was used. That happens when
                // -url has no value after it, and when the platform is not "360".
                if (requests.size() > before) from = requests[before].QueryValue("from");
                return from.has_value();
            },
            60s))
            << install.Output();
        EXPECT_EQ(*from, c.expectedFrom);
        EXPECT_TRUE(install.Running()) << install.Output();
        // Only this case passes --verbose. The check then waits for the page-loaded line so that
        // the earlier argument notes are in the output. --uid is reported as ignored, while -url,
        // consumed with its address, is not.
        if (std::string(c.name) == "gnu_switch_and_verbose") {
            ASSERT_TRUE(e2e::WaitUntil([&] { return install.Output().find("sign-in page loaded") != std::string::npos; }, 30s))
                << install.Output();
            EXPECT_NE(install.Output().find("argument ignored: '--uid'"), std::string::npos) << install.Output();
            EXPECT_EQ(install.Output().find("argument ignored: '-url'"), std::string::npos) << install.Output();
        }
        EXPECT_EQ(install.StandardOutput(), "") << "logs belong on standard error";
    }
}

}  // namespace
