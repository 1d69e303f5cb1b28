// The launcher's site buttons open their configured addresses in the default browser.
#include <gtest/gtest.h>

#include "Artifacts.h"
#include "ClientFixture.h"
#include "ScreenLayout.h"

using namespace std::chrono_literals;
namespace layout = e2e::layout;

namespace {

class LauncherLinks : public e2e::ClientFixture {};

TEST_F(LauncherLinks, SiteButtonsOpenTheirAddressesInTheBrowserAndTheLauncherStays) {
    struct Link {
        const char* key;
        const char* path;
        layout::Point button;
    };
    const Link links[] = {
        {"home", "/home.html?from=launcher", layout::kLauncherHomeButton},
        {"charge", "/charge.html?from=launcher", layout::kLauncherChargeButton},
        {"bbs", "/bbs.html?from=launcher", layout::kLauncherBbsButton},
        {"service", "/service.html?from=launcher", layout::kLauncherServiceButton},
    };
    std::vector<std::string> config = {SignInPageSetting()};
    for (const Link& link : links) config.push_back(std::string(link.key) + "=" + portal.Url(link.path));
    // A player with GStreamer plugins of their own.
    e2e::Environment players = e2e::Environment::Empty();
    players.Set("GST_PLUGIN_PATH", "/opt/players-plugins");
    Install(config);
    ASSERT_NO_FATAL_FAILURE(StartInstalled({}, &players));
    ASSERT_TRUE(portal.WaitForRequests("/login.html", 1, 30s));

    size_t expectedCalls = 0;
    for (const Link& link : links) {
        ASSERT_TRUE(display.ClickAt(launcher.OnScreen(link.button)));
        ++expectedCalls;
        ASSERT_TRUE(install->BrowserCalls().WaitFor(expectedCalls, 15s))
            << link.key << " opened nothing; client output:\n" << install->Output();
        const auto call = install->BrowserCalls().Calls().back();
        ASSERT_EQ(call.size(), 2u) << link.key;
        EXPECT_EQ(call[1], portal.Url(link.path)) << link.key;
    }
    // The browser starts in the player's environment, without what the client set for the web
    // engine's sound alone.
    const auto environment = install->BrowserCalls().LatestEnvironment();
    EXPECT_EQ(environment.count("PULSE_PROP_application.icon_name"), 0u);
    EXPECT_EQ(environment.count("GST_TRACERS"), 0u);
    EXPECT_EQ(environment.count("GST_PLUGIN_PATH") ? environment.at("GST_PLUGIN_PATH") : "(unset)",
              "/opt/players-plugins");
    display.Screenshot(e2e::ArtifactPath("LauncherLinks.png"));
    // The browser shows those pages, not the launcher: the portal never saw them.
    EXPECT_EQ(portal.CountRequests("/home.html") + portal.CountRequests("/charge.html") +
                  portal.CountRequests("/bbs.html") + portal.CountRequests("/service.html"),
              0u);
    EXPECT_EQ(display.Windows(e2e::LauncherWindow::kNamePattern).size(), 1u);
    EXPECT_TRUE(install->Running());
}

}  // namespace
