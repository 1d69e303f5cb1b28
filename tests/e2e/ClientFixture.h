// The fixture of tests that run the client on a private display against the demo portal (or
// against a folder of pages of the test's own): the portal, the display, a desktop
// session's bus when a test asks for one, the installed client and its launcher once it has
// shown; and what a failure message tells of them. Declared in that order, they end the
// other way round: the client first, then the bus it used, the display and the portal.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Artifacts.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "FailureEvidence.h"
#include "LauncherWindow.h"
#include "PortalServer.h"
#include "SessionBus.h"
#include "SignInPage.h"

namespace e2e {

// Whether an install has a stand-in external game client at game/OrvexClient.
enum class GameClientStandIn { Absent, Installed };

class ClientFixture : public ::testing::Test {
protected:
    explicit ClientFixture(std::filesystem::path portalRoot = DemoPortalRoot()) : portal({std::move(portalRoot)}) {}

    void SetUp() override { portal.Start(); }

    // The setting that makes the demo sign-in page the launcher's page.
    std::string SignInPageSetting() const { return "page=" + portal.Url("/login.html?game=varnholt"); }

    // Installs the client with these settings lines.
    void Install(const std::vector<std::string>& config, GameClientStandIn gameClient = GameClientStandIn::Absent) {
        install = std::make_unique<ClientInstall>(ClientInstall::Options{
            .configLines = config, .externalGameClient = gameClient == GameClientStandIn::Installed});
    }

    // Starts the installed client and waits for its launcher. Extra arguments and environment
    // variables, such as a platform's switches, a proxy or a bus.
    void StartInstalled(const std::vector<std::string>& arguments = {}, const Environment* overrides = nullptr) {
        const auto found = LauncherWindow::Start(*install, display, arguments, overrides);
        ASSERT_TRUE(found.has_value()) << "no launcher; " << Diagnostics();
        launcher = *found;
    }

    void StartClient(const std::vector<std::string>& config, GameClientStandIn gameClient = GameClientStandIn::Absent) {
        Install(config, gameClient);
        StartInstalled();
    }

    // The sign-in page in the launcher.
    SignInPage SignIn() const { return SignInPage(display, launcher); }
    ::testing::AssertionResult WaitForSignInPainted() const {
        return SignIn().WaitUntilShown(ArtifactPath(Name() + "-signin.png"));
    }

    // The names of the client's windows besides this one.
    std::vector<std::string> OtherClientWindows(WindowId besides) const {
        std::vector<std::string> names;
        for (const WindowId window : display.ProcessWindows(install->Pid())) {
            if (window != besides) names.push_back(display.WindowName(window));
        }
        return names;
    }

    // Fails the running test for each other window of the client that shows within the
    // period. What is checked is an absence, so time is the condition.
    void ExpectNoOtherClientWindowsFor(WindowId besides, std::chrono::milliseconds period) const {
        const auto until = std::chrono::steady_clock::now() + period;
        while (std::chrono::steady_clock::now() < until) {
            for (const auto& name : OtherClientWindows(besides)) ADD_FAILURE() << "window '" << name << "' opened";
            // The pace of looking during the period; the period itself is the condition.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    // What the portal saw and what the client printed, for failure messages.
    std::string Diagnostics() const {
        return DescribeRequests(portal) + "client output:\n" + (install ? install->Output() : std::string());
    }
    // A screenshot named after the test and the tag, and the client's output.
    std::string Evidence(const std::string& tag) const { return e2e::Evidence(display, install.get(), tag); }

    static std::string Name() { return CurrentTestName(); }

    demo_portal::PortalServer portal;
    DisplaySession display;
    std::unique_ptr<SessionBus> bus;
    std::unique_ptr<ClientInstall> install;
    LauncherWindow launcher;
};

}  // namespace e2e
