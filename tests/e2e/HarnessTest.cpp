// The harness on a real X display, with e2e-probe-window standing in for the client.
#include <arpa/inet.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Artifacts.h"
#include "ChildProcess.h"
#include "ClientInstall.h"
#include "DisplayProgram.h"
#include "DisplaySession.h"
#include "FrameActions.h"
#include "ScreenImage.h"
#include "SessionProcesses.h"
#include "TempDirectory.h"
#include "WindowManagerClose.h"

using namespace std::chrono_literals;
using e2e::ChildProcess;
using e2e::DisplaySession;
using e2e::Rgb;
using e2e::ScreenImage;

namespace {

// "pid (name) state" of each process still in the group, for failure messages.
std::string GroupMembers(pid_t group) {
    std::string members;
    for (const e2e::ProcessEntry& process : e2e::ListProcesses()) {
        if (process.group == group) {
            members += std::to_string(process.pid) + " (" + process.name + ") " + process.state + "\n";
        }
    }
    return members;
}

class Harness : public ::testing::Test {
protected:
    // A probe window on the display, its report lines in a file of the test's.
    e2e::ProbeWindow Probe(const std::vector<std::string>& arguments, const std::string& log = "probe.log") const {
        return e2e::ProbeWindow(display, arguments, scratch.Path() / log);
    }

    e2e::TempDirectory scratch{"varnholt-harness-test"};
    DisplaySession display;
};

TEST_F(Harness, FindsACentredUndecoratedWindowWithItsExactGeometry) {
    auto probe = Probe({"--title", "Varnholt Probe", "--size", "1016x680", "--undecorated", "--center"});
    const auto window = display.WaitForWindow("^Varnholt Probe$", 20s);
    ASSERT_TRUE(window.has_value()) << probe.Log();
    EXPECT_EQ(display.WindowName(*window), "Varnholt Probe");
    EXPECT_EQ(display.WindowPid(*window), probe.Process().Pid());
    EXPECT_FALSE(display.IsDecorated(*window));
    const auto geometry = display.Geometry(*window);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->width, 1016);
    EXPECT_EQ(geometry->height, 680);
    EXPECT_EQ(geometry->x, (display.Width() - 1016) / 2);
    EXPECT_EQ(geometry->y, (display.Height() - 680) / 2);
    EXPECT_TRUE(display.Windows("^No Such Window$").empty());
    EXPECT_FALSE(display.WaitForWindow("^No Such Window$", 300ms).has_value());
}

TEST_F(Harness, ReadsWindowNamesAsUtf8AndSeesDecorations) {
    auto probe = Probe({"--title", "Varnholt - 风暴要塞"});
    const auto window = display.WaitForWindow("^Varnholt - ", 20s);
    ASSERT_TRUE(window.has_value()) << probe.Log();
    EXPECT_EQ(display.WindowName(*window), "Varnholt - 风暴要塞");
    EXPECT_TRUE(display.IsDecorated(*window));
    const auto geometry = display.Geometry(*window);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->width, 320);
    EXPECT_EQ(geometry->height, 200);
}

TEST_F(Harness, ScreenshotsShowWhatIsOnScreen) {
    auto probe = Probe({"--title", "Painted", "--size", "400x300", "--color", "#c02020",
                                         "--undecorated", "--center"});
    const auto window = display.WaitForWindow("^Painted$", 20s);
    ASSERT_TRUE(window.has_value()) << probe.Log();
    ASSERT_TRUE(probe.WaitForLine("ready 760 390 400 300")) << probe.Log();
    const auto whole = e2e::ArtifactPath("HarnessScreenshot.png");
    const Rgb red{0xc0, 0x20, 0x20};
    // Painting may lag the mapping a little.
    const auto image = display.WaitForPixel(960, 540, [&](const Rgb& pixel) { return pixel == red; }, whole);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->Width(), 1920);
    EXPECT_EQ(image->Height(), 1080);
    EXPECT_EQ(image->Pixel(960, 540).Hex(), "#c02020");
    EXPECT_EQ(image->Pixel(760, 390), red);    // top-left corner of the window
    EXPECT_EQ(image->Pixel(1159, 689), red);   // bottom-right corner
    EXPECT_NE(image->Pixel(759, 389), red);    // just outside
    EXPECT_NE(image->Pixel(1160, 690), red);
    EXPECT_EQ(image->DistinctColors({760, 390, 400, 300}), 1u);
    EXPECT_TRUE(image->Average({760, 390, 400, 300}).Near(red, 1));

    const auto own = scratch.Path() / "window.png";
    ASSERT_TRUE(display.ScreenshotWindow(*window, own));
    const ScreenImage windowImage = ScreenImage::Load(own);
    EXPECT_EQ(windowImage.Width(), 400);
    EXPECT_EQ(windowImage.Height(), 300);
    EXPECT_EQ(windowImage.Pixel(0, 0), red);
    EXPECT_THROW(windowImage.Pixel(400, 0), std::out_of_range);
}

TEST_F(Harness, ClicksAndKeysReachTheWindow) {
    auto probe = Probe({"--title", "Input", "--size", "400x300", "--undecorated", "--center"});
    const auto window = display.WaitForWindow("^Input$", 20s);
    ASSERT_TRUE(window.has_value()) << probe.Log();
    const auto geometry = display.Geometry(*window);
    ASSERT_TRUE(geometry.has_value());
    ASSERT_TRUE(display.ClickAt({geometry->x + 100, geometry->y + 50}));
    EXPECT_TRUE(probe.WaitForLine("click 100 50 1")) << probe.Log();
    ASSERT_TRUE(display.ClickAt({geometry->x + 399, geometry->y + 299}, 3));
    EXPECT_TRUE(probe.WaitForLine("click 399 299 3")) << probe.Log();

    ASSERT_TRUE(display.Activate(*window));
    ASSERT_TRUE(display.Key("Return"));
    EXPECT_TRUE(probe.WaitForLine("key Return")) << probe.Log();
    ASSERT_TRUE(display.Type("Az"));
    EXPECT_TRUE(probe.WaitForLine("key A")) << probe.Log();
    EXPECT_TRUE(probe.WaitForLine("key z")) << probe.Log();
}

TEST_F(Harness, TheWindowManagerClosesTheFocusedWindowOnAltF4) {
    auto other = Probe({"--title", "Bystander", "--size", "200x100"});
    ASSERT_TRUE(display.WaitForWindow("^Bystander$", 20s).has_value());
    auto probe = Probe({"--title", "Closing", "--undecorated", "--close-code", "7"}, "closing.log");
    const auto window = display.WaitForWindow("^Closing$", 20s);
    ASSERT_TRUE(window.has_value()) << probe.Log();

    const auto status = e2e::CloseAndWaitForExit(display, *window, probe.Process(), 60s);
    ASSERT_TRUE(status.has_value()) << probe.Log();
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 7);
    EXPECT_TRUE(probe.WaitForLine("closed"));
    EXPECT_TRUE(display.WaitForWindowGone(*window, 5s));
    // Only the focused window was asked.
    EXPECT_TRUE(other.Process().Running());
    EXPECT_EQ(display.Windows("^Bystander$").size(), 1u);
}

// The tray panel's map request is now and then lost under load; the wait asks again. A
// panel taken off the screen (and so withdrawn from the window manager) is that state.
TEST_F(Harness, ATrayPanelWhoseMapWasLostIsMappedAgain) {
    const e2e::TrayHost tray(display);
    const auto panel = tray.WaitUntilShown();
    ASSERT_TRUE(panel.has_value()) << tray.Log();
    ASSERT_TRUE(ChildProcess::Run({"xdotool", "windowunmap", std::to_string(*panel)}, display.ClientEnvironment()).Ok());
    ASSERT_TRUE(display.WaitForWindowGone(*panel, 20s));
    EXPECT_EQ(tray.WaitUntilShown(30s), panel) << tray.Log();
}

TEST(HarnessDisplays, EachSessionHasItsOwnDisplayAndCleansUp) {
    std::string first;
    {
        DisplaySession one;
        DisplaySession two({.compositor = true});
        first = one.Display();
        EXPECT_NE(one.Display(), two.Display());
        EXPECT_EQ(one.ClientEnvironment().Get("DISPLAY"), one.Display());
        EXPECT_FALSE(one.ClientEnvironment().Get("WAYLAND_DISPLAY").has_value());
        EXPECT_TRUE(std::filesystem::exists("/tmp/.X11-unix/X" + first.substr(1)));
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/.X11-unix/X" + first.substr(1)));
}

// Whatever a session started must end with it, even a process that left its process group
// and parent behind.
TEST(HarnessDisplays, ASessionThatLeavesAProcessRunningFailsTheTest) {
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter intercept(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        DisplaySession display({.leftoverGrace = 2s});
        ChildProcess::Options detached;
        detached.argv = {"sh", "-c", "setsid sleep 300 & echo started"};
        detached.environment = display.ClientEnvironment();
        ChildProcess launcher(detached);
        // Detached once it runs as sleep: setsid has made its own session by then.
        ASSERT_TRUE(e2e::WaitUntil(
            [&] {
                const auto marked = e2e::ProcessesOfSession(display.SessionId());
                return std::any_of(marked.begin(), marked.end(), [](const auto& p) { return p.name == "sleep"; });
            },
            30s, 20ms));
    }
    ASSERT_EQ(failures.size(), 1);
    const std::string message = failures.GetTestPartResult(0).message();
    EXPECT_NE(message.find("left processes running"), std::string::npos) << message;
    EXPECT_NE(message.find("sleep 300"), std::string::npos) << message;
}

// Another isolated run beside this one starts its X server on the same display number (it
// sees none of this run's abstract sockets) and ends it. This session's socket file, which
// is all a process in a network namespace of its own (the web engine's sandbox) can
// reach, must still lead to this session's server.
TEST(HarnessDisplays, AnotherIsolatedRunLeavesThisSessionsSocketAlone) {
    if (std::getenv("VARNHOLT_E2E_NETWORK") == nullptr) GTEST_SKIP() << "not isolated: run-isolated.sh needs root";
    DisplaySession display;
    const std::string number = display.Display().substr(1);
    e2e::TempDirectory scratch("varnholt-harness-test");
    // The shell's sleep paces the wait for the other server's display number.
    const e2e::CommandResult other = ChildProcess::Run(
        {VARNHOLT_E2E_ISOLATED_LAUNCHER, "sh", "-c",
         "cd \"$1\" || exit 1; Xvfb -displayfd 3 -nolisten tcp 3>displayfd 2>/dev/null & server=$!; "
         "until [ -s \"$1/displayfd\" ] || ! kill -0 $server 2>/dev/null; do sleep 0.05; done; "
         "cat \"$1/displayfd\"; kill $server; wait $server",
         "other-run", scratch.Path().string()},
        e2e::IsolatedEnvironment(), 30s);
    ASSERT_FALSE(other.output.empty()) << "the other run's server did not start";
    const e2e::CommandResult reached = ChildProcess::Run(
        {"unshare", "-n", "--", "xprop", "-display", display.Display(), "-root", "_NET_SUPPORTING_WM_CHECK"},
        e2e::IsolatedEnvironment(), 10s);
    EXPECT_TRUE(reached.Ok() && reached.output.find("window id #") != std::string::npos)
        << "display " << number << " through its socket file: " << reached.output;
}

// No test may reach past this machine. Run as the tests are (through run-isolated.sh, as
// root), the program has loopback alone: an outside address is unreachable at once, and a
// name lookup has no resolver to ask.
TEST(HarnessNetwork, OnlyLoopbackIsReachable) {
    if (std::getenv("VARNHOLT_E2E_NETWORK") == nullptr) {
        GTEST_SKIP() << "not in a network namespace of its own (run-isolated.sh needs root and unshare -n): "
                        "this run could reach the network";
    }
    const int outward = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(outward, 0);
    sockaddr_in documentation{};
    documentation.sin_family = AF_INET;
    documentation.sin_port = htons(80);
    ASSERT_EQ(::inet_pton(AF_INET, "192.0.2.1", &documentation.sin_addr), 1);
    errno = 0;
    EXPECT_EQ(::connect(outward, reinterpret_cast<const sockaddr*>(&documentation), sizeof(documentation)), -1);
    EXPECT_EQ(errno, ENETUNREACH);
    ::close(outward);

    addrinfo* found = nullptr;
    EXPECT_NE(::getaddrinfo("varnholt.example", "80", nullptr, &found), 0);
    if (found != nullptr) ::freeaddrinfo(found);

    // Loopback itself is up, or no test could reach its portal.
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(local);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&local), sizeof(local)), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&local), &length), 0);
    const int caller = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    EXPECT_EQ(::connect(caller, reinterpret_cast<const sockaddr*>(&local), sizeof(local)), 0) << std::strerror(errno);
    ::close(caller);
    ::close(listener);
}

TEST_F(Harness, ClientInstallRunsInAPreparedEnvironment) {
    e2e::ClientInstall printer({.executable = "/usr/bin/env"});
    printer.Start(display);
    ASSERT_TRUE(printer.WaitForExit(10s).value_or(e2e::ExitStatus{}).Succeeded()) << printer.Output();
    const std::string environment = printer.Output();
    const std::string home = printer.HomeDirectory().string();
    for (const std::string& expected :
         {"DISPLAY=" + display.Display(), "HOME=" + home, "XDG_CACHE_HOME=" + home + "/.cache",
          "XDG_CONFIG_HOME=" + home + "/.config", "XDG_DATA_HOME=" + home + "/.local/share",
          "BROWSER=" + (printer.Root() / "tools" / "browser").string(),
          // No bus, and none that a library could autolaunch.
          "DBUS_SESSION_BUS_ADDRESS=" + e2e::NoSessionBusAddress()}) {
        EXPECT_NE(environment.find(expected + "\n"), std::string::npos) << expected << " in\n" << environment;
    }

    e2e::ClientInstall whereAmI({.executable = "/bin/pwd"});
    whereAmI.Start(display);
    ASSERT_TRUE(whereAmI.WaitForExit(10s).has_value());
    EXPECT_EQ(whereAmI.Output(), (whereAmI.Root() / "work").string() + "\n");
}

TEST_F(Harness, WebAddressesOpenInTheStandInBrowser) {
    // What a GTK program does to open an address in the default browser.
    e2e::ClientInstall opener({.executable = "/usr/bin/gio"});
    const std::string address = "http://127.0.0.1:9/bbs.html?game=varnholt&from=client";
    opener.Start(display, {"open", address});
    ASSERT_TRUE(opener.BrowserCalls().WaitFor(1, 15s)) << opener.Output();
    const auto call = opener.BrowserCalls().Calls().front();
    ASSERT_EQ(call.size(), 2u);
    EXPECT_EQ(call[1], address);
}

TEST_F(Harness, ClientInstallEndsTheClientsProcessGroup) {
    pid_t group = -1;
    {
        e2e::ClientInstall install({.executable = "/bin/sh"});
        install.Start(display, {"-c", "sleep 300 & sleep 300 & wait"});
        group = install.Pid();
        ASSERT_TRUE(e2e::WaitUntil([&] { return e2e::Descendants(group).size() == 2; }, 30s, 20ms));
        EXPECT_FALSE(install.WaitForExit(100ms).has_value());
    }
    for (int i = 0; i < 50 && ::kill(-group, 0) == 0; ++i) std::this_thread::sleep_for(20ms);
    EXPECT_EQ(::kill(-group, 0), -1) << GroupMembers(group);
}

}  // namespace
