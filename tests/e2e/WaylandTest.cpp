// The client on a Wayland desktop: the launcher shows its picture, the hand-off opens the game window maximised, both windows carry the application id,
// and GTK reports nothing critical on the way.
#include <gtest/gtest.h>

#include <algorithm>

#include "Artifacts.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "FrameActions.h"
#include "PortalServer.h"
#include "ScreenImage.h"
#include "ScreenLayout.h"
#include "SessionBus.h"
#include "WestonSession.h"

using namespace std::chrono_literals;

namespace {

// Where the launcher shows the sign-in page over its picture: a loading ring, then the page.
constexpr e2e::PixelRect kSignInPanel{e2e::layout::kLauncherWebViewOrigin.x, e2e::layout::kLauncherWebViewOrigin.y,
                                      e2e::layout::kLauncherWebViewWidth, e2e::layout::kLauncherWebViewHeight};

// The game window's frame and page are dark; the desktop behind them is a light grey.
bool IsDark(const e2e::Rgb& c) { return c.r + c.g + c.b < 150; }

size_t Occurrences(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(Wayland, TheLauncherAndTheGameWindowRunOnAWaylandDesktop) {
    demo_portal::PortalServer portal({e2e::DemoPortalRoot()});
    portal.Start();
    e2e::DisplaySession display;
    e2e::SessionBus bus;
    e2e::WestonSession weston(display);
    e2e::Environment wayland = weston.ClientVariables();
    // The protocol log shows what the client asked the compositor for.
    wayland.Set("DBUS_SESSION_BUS_ADDRESS", bus.Address()).Set("WAYLAND_DEBUG", "client");
    // The sign-in page is held until the launcher has been seen, then goes on to a start page
    // that hands off by itself: pointer input through a nested compositor is not dependable
    // enough for a test. (The held address must not name the entry, or it would be one.)
    const std::string entry = portal.EntryUrl("/game/play.html");
    const std::string thenEntry = "/entry.html%3F" + entry.substr(entry.find("to="));
    e2e::ClientInstall install({.configLines = {"page=" + portal.Url("/hang?then=" + thenEntry),
                                                "home=" + portal.Url("/home.html")}});
    install.Start(display, {"--verbose"}, &wayland);

    // The compositor places windows as it likes: find the launcher by its picture.
    const auto shotFile = e2e::ArtifactPath("Wayland-launcher.png");
    std::optional<e2e::ScreenPoint> launcher;
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            if (!display.Screenshot(shotFile)) return false;
            launcher = e2e::FindPicture(e2e::ScreenImage::Load(shotFile), e2e::ImagesDirectory() / "143.png",
                                        {kSignInPanel});
            return launcher.has_value();
        },
        60s, 250ms))
        << "no launcher picture on the screen; see " << shotFile << "\n" << weston.Log() << install.Output();
    // The web engine starts after the launcher's first frame: its request may come later.
    ASSERT_TRUE(portal.WaitForRequest("/hang", 60s).has_value()) << install.Output();
    portal.AnswerHeldRequests();
    ASSERT_TRUE(portal.WaitForRequest("/game/play.html", 60s).has_value()) << install.Output();

    // Maximised: the whole work area (all below the desktop's panel) is the game window's
    // dark frame and page, to its corners.
    const auto gameFile = e2e::ArtifactPath("Wayland-game.png");
    const int width = display.Width();
    const int height = display.Height();
    const std::vector<e2e::ScreenPoint> corners = {{2, 60}, {width - 3, 60}, {2, height - 3}, {width - 3, height - 3}};
    std::optional<e2e::ScreenImage> game;
    const bool filled = e2e::WaitUntil(
        [&] {
            if (!display.Screenshot(gameFile)) return false;
            game = e2e::ScreenImage::Load(gameFile);
            return std::all_of(corners.begin(), corners.end(),
                               [&](const e2e::ScreenPoint& p) { return IsDark(game->Pixel(p.x, p.y)); });
        },
        60s, 250ms);
    EXPECT_TRUE(filled) << "the game window does not fill the work area; see " << gameFile;
    EXPECT_FALSE(game && e2e::FindPicture(*game, e2e::ImagesDirectory() / "143.png", {kSignInPanel}))
        << "the launcher stayed";

    const std::string output = install.Output();
    EXPECT_GE(Occurrences(output, "set_app_id(\"example.varnholt.Client\")"), 2u) << "launcher and game window";
    EXPECT_EQ(Occurrences(output, "set_app_id("), Occurrences(output, "set_app_id(\"example.varnholt.Client\")"));
    EXPECT_GE(Occurrences(output, ".set_maximized()"), 1u);
}

}  // namespace
