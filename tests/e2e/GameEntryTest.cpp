// From the sign-in page into the game: the launcher hands the game address on, either to
// its own game window or to the external game client.
#include <gtest/gtest.h>

#include "Artifacts.h"
#include "ClientFixture.h"
#include "ScreenImage.h"
#include "ScreenLayout.h"
#include "WebProcessStalls.h"

using namespace std::chrono_literals;
namespace layout = e2e::layout;

namespace {

class GameEntry : public e2e::ClientFixture {
protected:
    // Installs and starts the client with the demo sign-in page and these extra lines,
    // then waits until the sign-in page has painted in the launcher.
    void StartOnTheSignInPage(std::vector<std::string> extraConfig,
                              e2e::GameClientStandIn gameClient = e2e::GameClientStandIn::Absent) {
        std::vector<std::string> config = {SignInPageSetting()};
        config.insert(config.end(), extraConfig.begin(), extraConfig.end());
        ASSERT_NO_FATAL_FAILURE(StartClient(config, gameClient));
        ASSERT_TRUE(WaitForSignInPainted()) << "see " << e2e::ArtifactPath(Name() + "-signin.png");
    }

    // The game page's dark header has painted over the web view's white (the page starts
    // below the caption and inside the edge).
    bool WaitForGamePainted(e2e::WindowId game) {
        const auto geometry = display.Geometry(game);
        if (!geometry) return false;
        const auto dark = [](const e2e::Rgb& color) { return color.r < 80 && color.g < 80 && color.b < 80; };
        const int x = geometry->x + layout::kGameWebViewOrigin.x + 8;
        const int y = geometry->y + layout::kGameWebViewOrigin.y + 8;
        const auto image = display.WaitForPixel(x, y, dark, e2e::ArtifactPath(Name() + ".png"));
        return image && dark(image->Pixel(x, y));
    }

    void ClickInPage(layout::Point inPage) { ASSERT_TRUE(SignIn().Click(inPage)); }
};

TEST_F(GameEntry, QuickEnterOpensTheGameWindowOnTheGameAddress) {
    StartOnTheSignInPage({});
    ClickInPage(layout::kQuickEnterButton);

    const auto game = display.WaitForWindow("^Varnholt - ", 60s);
    ASSERT_TRUE(game.has_value()) << install->Output();
    EXPECT_EQ(display.WindowName(*game), "Varnholt - 风暴要塞");
    EXPECT_TRUE(display.WaitForWindowGone(launcher.Id(), 10s));

    // The game window loaded the entry the launcher gave up, exactly once.
    const auto entry = portal.WaitForRequest("/game/play.html", 30s);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->QueryValue("quick"), "1");
    // Both the game page and its frame from the other origin got the client's version.
    ASSERT_TRUE(portal.WaitForRequests("/log", 2, 30s)) << install->Output();
    std::optional<std::string> pageVersion;
    std::optional<std::string> frameVersion;
    for (const auto& record : portal.RequestsTo("/log")) {
        if (auto value = record.QueryValue("page_version")) pageVersion = value;
        if (auto value = record.QueryValue("frame_version")) {
            frameVersion = value;
            EXPECT_EQ(record.localPort, portal.FramePort());
        }
    }
    EXPECT_EQ(pageVersion, "1.0.0.1");
    EXPECT_EQ(frameVersion, "1.0.0.1");
    EXPECT_EQ(portal.CountRequests("/game/play.html"), 1u);
    EXPECT_TRUE(WaitForGamePainted(*game)) << "see " << e2e::ArtifactPath(Name() + ".png");
}

TEST_F(GameEntry, SigningInCarriesTheSessionIntoTheGameWindow) {
    StartOnTheSignInPage({});
    ASSERT_TRUE(SignIn().FillInDemoAccount());
    ClickInPage(layout::kServerRows[1]);
    ClickInPage(layout::kLoginButton);

    const auto post = portal.WaitForRequest("/login", 30s);
    ASSERT_TRUE(post.has_value()) << install->Output();
    EXPECT_EQ(post->method, "POST");
    EXPECT_NE(post->body.find("account=hero01"), std::string::npos) << post->body;
    EXPECT_NE(post->body.find("server_id=S2"), std::string::npos) << post->body;

    const auto game = display.WaitForWindow("^Varnholt - ", 60s);
    ASSERT_TRUE(game.has_value()) << install->Output();
    const auto entry = portal.WaitForRequest("/game/play.html", 30s);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->QueryValue("server_id"), "S2");
    EXPECT_TRUE(entry->HasCookie("varnholt_session")) << "cookie header: " << entry->cookie;
    ASSERT_TRUE(portal.WaitForRequests("/log", 1, 30s));
    bool signedIn = false;
    for (const auto& record : portal.RequestsTo("/log")) {
        if (record.QueryValue("signed_in") == "true") signedIn = true;
    }
    EXPECT_TRUE(signedIn);
    EXPECT_TRUE(WaitForGamePainted(*game)) << "see " << e2e::ArtifactPath(Name() + ".png");
}

// The engine takes keys and clicks in two queues, so on a stalled machine a click may reach
// the page before keys typed earlier; the sign-in helper waits for the page between them.
TEST_F(GameEntry, SigningInOnAStallingMachineLandsEveryKeyInItsField) {
    StartOnTheSignInPage({});
    {
        const e2e::WebProcessStalls stalls(install->Pid());
        ASSERT_TRUE(SignIn().FillInDemoAccount());
        ClickInPage(layout::kLoginButton);
        const auto post = portal.WaitForRequest("/login", 60s);
        ASSERT_TRUE(post.has_value()) << Diagnostics();
        EXPECT_GT(stalls.Bursts(), 0) << "no web process was stalled";
        EXPECT_NE(post->body.find("account=hero01&password=secret&"), std::string::npos) << post->body;
    }
}

TEST_F(GameEntry, TheExternalGameClientGetsTheAddressAndTheLauncherExits) {
    // A player who runs GStreamer's latency tracer.
    e2e::Environment players = e2e::Environment::Empty();
    players.Set("GST_TRACERS", "latency");
    Install({SignInPageSetting(), "airclient=true"}, e2e::GameClientStandIn::Installed);
    ASSERT_NO_FATAL_FAILURE(StartInstalled({}, &players));
    ASSERT_TRUE(WaitForSignInPainted()) << "see " << e2e::ArtifactPath(Name() + "-signin.png");
    ClickInPage(layout::kQuickEnterButton);

    ASSERT_TRUE(install->ExternalGameClientCalls().WaitFor(1, 30s)) << install->Output();
    const auto call = install->ExternalGameClientCalls().Calls().front();
    const std::string address = portal.Url("/game/play.html?server_id=S1&quick=1");
    EXPECT_EQ(call, (e2e::CallLog::Call{(install->AppDirectory() / "game" / "OrvexClient").string(), "p", address}));
    // No descriptor of the client's (its libraries open some without close-on-exec) is inherited.
    const auto record = install->ExternalGameClientCalls().Records().front();
    EXPECT_EQ(record.openDescriptors, (std::vector<int>{0, 1, 2}));
    // Nor what the client set for the web engine's sound alone: the program gets the player's.
    const auto environment = install->ExternalGameClientCalls().LatestEnvironment();
    EXPECT_EQ(environment.count("PULSE_PROP_application.icon_name"), 0u);
    EXPECT_EQ(environment.count("GST_PLUGIN_PATH"), 0u);
    EXPECT_EQ(environment.count("GST_TRACERS") ? environment.at("GST_TRACERS") : "(unset)", "latency");

    const auto status = install->WaitForExit(30s);
    ASSERT_TRUE(status.has_value()) << install->Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << install->Output();
    // Handed on, not loaded here.
    EXPECT_EQ(portal.CountRequests("/game/"), 0u);
}

}  // namespace
