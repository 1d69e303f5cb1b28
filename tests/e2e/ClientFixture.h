// The fixture of tests that run the client on a private display against the demo portal (or
// against a folder of pages of the test's own): the portal, the display, a desktop
// session's bus and a tray when a test asks for them, the installed client and its launcher
// once it has shown; and what a failure message tells of them. Declared in that order, they
// end the other way round: the client first, then the tray and the bus it used, the display
// and the portal. Every end-to-end fixture derives from it; one with parameters adds
// ::testing::WithParamInterface<Case>.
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
#include "FrameActions.h"
#include "LauncherWindow.h"
#include "PortalServer.h"
#include "SessionBus.h"
#include "SignInPage.h"
#include "Waits.h"

namespace e2e {

// Whether an install has a stand-in external game client at game/OrvexClient.
enum class GameClientStandIn { Absent, Installed };

class ClientFixture : public ::testing::Test {
protected:
    // What the test runs on: where the portal serves from and the display's options.
    struct Setup {
        std::filesystem::path portalRoot = DemoPortalRoot();
        DisplaySession::Options display{};
    };

    ClientFixture() : ClientFixture(Setup{}) {}
    // On a folder of pages of the test's own.
    explicit ClientFixture(std::filesystem::path portalRoot) : ClientFixture(Setup{.portalRoot = std::move(portalRoot)}) {}
    explicit ClientFixture(Setup setup) : portal({std::move(setup.portalRoot)}), display(setup.display) {}

    void SetUp() override { portal.Start(); }

    // The setting that makes the demo sign-in page the launcher's page.
    std::string SignInPageSetting() const { return "page=" + portal.Url("/login.html?game=varnholt"); }

    // Installs the client with these settings lines.
    void Install(const std::vector<std::string>& config, GameClientStandIn gameClient = GameClientStandIn::Absent) {
        InstallWith({.configLines = config, .externalGameClient = gameClient == GameClientStandIn::Installed});
    }
    void InstallWith(ClientInstall::Options options) { install = std::make_unique<ClientInstall>(std::move(options)); }

    // Starts the installed client and returns at once. It runs on the session's bus when the
    // test started one; extra arguments and variables (a platform's switches, a proxy, a
    // language) come on top.
    void LaunchInstalled(const std::vector<std::string>& arguments = {}, const Environment* overrides = nullptr) {
        Environment variables = Environment::Empty();
        if (bus) variables.Set("DBUS_SESSION_BUS_ADDRESS", bus->Address());
        if (overrides != nullptr) {
            for (const std::string& entry : overrides->Entries()) {
                const size_t eq = entry.find('=');
                variables.Set(entry.substr(0, eq), entry.substr(eq + 1));
            }
        }
        install->Start(display, arguments, &variables);
    }

    // Starts the installed client and waits for its launcher.
    void StartInstalled(const std::vector<std::string>& arguments = {}, const Environment* overrides = nullptr) {
        LaunchInstalled(arguments, overrides);
        const auto found = LauncherWindow::WaitFor(display);
        ASSERT_TRUE(found.has_value()) << "no launcher; " << Diagnostics();
        launcher = *found;
    }

    void StartClient(const std::vector<std::string>& config, GameClientStandIn gameClient = GameClientStandIn::Absent) {
        Install(config, gameClient);
        StartInstalled();
    }

    // An XEmbed tray on the display, for the game window's icon, once its panel shows.
    void StartTray() {
        tray = std::make_unique<TrayHost>(display);
        ASSERT_TRUE(tray->WaitUntilShown()) << "trayer did not show its panel:\n" << tray->Log();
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
    std::unique_ptr<SessionBus> bus;  // a desktop session's, when the test starts one
    std::unique_ptr<TrayHost> tray;
    std::unique_ptr<ClientInstall> install;
    LauncherWindow launcher;
};

}  // namespace e2e
