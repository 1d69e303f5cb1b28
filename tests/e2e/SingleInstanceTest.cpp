// One client per desktop session: a second start hands over to the running one.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>

#include "Artifacts.h"
#include "ChildProcess.h"
#include "ClientFixture.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "FrameActions.h"
#include "LauncherWindow.h"
#include "PortalServer.h"
#include "SessionBus.h"

using namespace std::chrono_literals;

namespace {

// Starts on one desktop session's bus, each from an installation of its own.
class SingleInstanceOnABus : public e2e::ClientFixture {
protected:
    SingleInstanceOnABus() { bus = std::make_unique<e2e::SessionBus>(); }

    // The installations name the portal's address, which it has once started.
    void SetUp() override {
        ClientFixture::SetUp();
        const std::vector<std::string> config = {SignInPageSetting()};
        firstInstall = std::make_unique<e2e::ClientInstall>(e2e::ClientInstall::Options{.configLines = config});
        secondInstall = std::make_unique<e2e::ClientInstall>(e2e::ClientInstall::Options{.configLines = config});
    }

    void Start(e2e::ClientInstall& which) {
        const e2e::Environment onTheBus = e2e::Environment::Empty().Set("DBUS_SESSION_BUS_ADDRESS", bus->Address());
        which.Start(display, {}, &onTheBus);
    }

    std::unique_ptr<e2e::ClientInstall> firstInstall;
    std::unique_ptr<e2e::ClientInstall> secondInstall;
};

TEST_F(SingleInstanceOnABus, ASecondStartBringsTheRunningLauncherBackAndEnds) {
    e2e::ClientInstall& first = *firstInstall;
    e2e::ClientInstall& second = *secondInstall;
    Start(first);
    const auto shown = display.WaitForWindow(e2e::LauncherWindow::kNamePattern, 60s);
    ASSERT_TRUE(shown.has_value()) << first.Output();
    // Its class is the application id, which the desktop entry matches windows by.
    const auto windowClass =
        e2e::ChildProcess::Run({"xprop", "-id", std::to_string(*shown), "WM_CLASS"}, display.ClientEnvironment());
    EXPECT_EQ(windowClass.output, "WM_CLASS(STRING) = \"orvex-client\", \"example.varnholt.Client\"\n");
    // Its page is asked for once its picture is on screen.
    ASSERT_TRUE(portal.WaitForRequest("/login.html", 60s).has_value()) << first.Output();
    // The player put it out of sight.
    ASSERT_TRUE(e2e::ChildProcess::Run({"xdotool", "windowminimize", std::to_string(*shown)},
                                       display.ClientEnvironment())
                    .status.has_value());
    ASSERT_TRUE(display.WaitForWindowGone(*shown, 30s));

    Start(second);
    const auto status = second.WaitForExit(60s);
    ASSERT_TRUE(status.has_value()) << second.Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << second.Output();

    const auto back = display.WaitForWindow(e2e::LauncherWindow::kNamePattern, 30s);
    ASSERT_TRUE(back.has_value()) << "the running launcher did not come back; " << first.Output();
    EXPECT_EQ(*back, *shown);
    EXPECT_EQ(display.Windows(e2e::LauncherWindow::kNamePattern).size(), 1u);
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(portal.CountRequests("/login.html"), 1u) << "the second start loaded a page of its own";
    EXPECT_EQ(second.Output().find("WARNING"), std::string::npos) << second.Output();
}

// A first copy that hangs (stopped here) holds the profile: a second start waits a moment,
// tells the player in one message box and ends, never opening a launcher of its own.
TEST_F(SingleInstanceOnABus, AHungFirstCopyIsReportedNotJoinedBySecondLauncher) {
    e2e::ClientInstall& first = *firstInstall;
    e2e::ClientInstall& second = *secondInstall;
    Start(first);
    ASSERT_TRUE(display.WaitForWindow(e2e::LauncherWindow::kNamePattern, 60s).has_value()) << first.Output();
    ASSERT_TRUE(portal.WaitForRequest("/login.html", 60s).has_value()) << first.Output();
    ASSERT_EQ(::kill(first.Pid(), SIGSTOP), 0);

    const auto started = std::chrono::steady_clock::now();
    Start(second);
    std::optional<e2e::WindowId> box;
    const auto secondsWindows = [&] { return display.ProcessWindows(second.Pid()); };
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            const auto windows = secondsWindows();
            if (!windows.empty()) box = windows.front();
            return box.has_value();
        },
        60s))
        << second.Output();
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_LT(waited, 15s) << "the second start froze on the hung copy";
    RecordProperty("seconds_to_the_message",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() / 1000));
    EXPECT_EQ(secondsWindows().size(), 1u) << "one message box, nothing else";
    EXPECT_EQ(display.WindowName(*box), "Varnholt");
    EXPECT_EQ(portal.CountRequests("/login.html"), 1u) << "the second start loaded a sign-in page of its own";

    ASSERT_TRUE(display.Activate(*box));
    ASSERT_TRUE(display.Key("Return"));
    const auto status = second.WaitForExit(60s);
    ASSERT_TRUE(status.has_value()) << second.Output();
    EXPECT_TRUE(status->exited && status->code == 1) << status->Describe();
    EXPECT_EQ(second.Output().find("CRITICAL"), std::string::npos) << second.Output();
    EXPECT_EQ(second.Output().find("GLib-GIO-WARNING"), std::string::npos) << second.Output();

    ASSERT_EQ(::kill(first.Pid(), SIGCONT), 0);
    EXPECT_TRUE(first.Running());
}

// Without a session bus (a bare display) nothing can tell two starts apart: both run.
TEST(SingleInstance, WithoutASessionBusEachStartRuns) {
    demo_portal::PortalServer portal({e2e::DemoPortalRoot()});
    portal.Start();
    e2e::DisplaySession display;
    const std::vector<std::string> config = {"page=" + portal.Url("/login.html?game=varnholt")};
    e2e::ClientInstall first({.configLines = config});
    e2e::ClientInstall second({.configLines = config});
    first.Start(display);
    second.Start(display);
    const auto launchers = [&] { return display.Windows(e2e::LauncherWindow::kNamePattern).size(); };
    EXPECT_TRUE(e2e::WaitUntil([&] { return launchers() == 2; }, 60s))
        << launchers() << " launchers; " << first.Output() << second.Output();
    EXPECT_EQ(first.Output().find("varnholt-WARNING"), std::string::npos) << "no bus is no fault: " << first.Output();
}

}  // namespace
