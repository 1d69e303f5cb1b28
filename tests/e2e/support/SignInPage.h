#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "DisplaySession.h"
#include "LauncherWindow.h"
#include "ScreenLayout.h"
#include "ScreenPoint.h"

namespace e2e {

// How a player goes from the sign-in page into the game.
enum class Entry { QuickEnter, SignIn };

// The demo sign-in page (res/demo/portal/login.html) in a launcher's panel, as a player sees
// and uses it.
class SignInPage {
public:
    // The demo portal's player.
    static constexpr const char* kAccount = "hero01";
    static constexpr const char* kPassword = "secret";

    // The page in this launcher, drawn at this device scale (GDK_SCALE): the launcher's place
    // is in device pixels, the page's layout in logical ones.
    SignInPage(const DisplaySession& display, const LauncherWindow& launcher, int scale = 1)
        : m_display(display), m_launcherTopLeft(launcher.TopLeft()), m_scale(scale) {}

    // A point of the page (ScreenLayout.h) on the screen.
    ScreenPoint OnScreen(layout::Point inPage) const;
    // Screenshots into `file` until the page is on screen, told by the gold of its sign-in
    // button beside the button's text: pages paint a while after they load.
    ::testing::AssertionResult WaitUntilShown(const std::filesystem::path& file,
                                              std::chrono::milliseconds timeout = std::chrono::seconds(30)) const;
    // Clicks one of its controls.
    bool Click(layout::Point control) const;
    // Types the demo player's account and password into the form, and returns once the page
    // has taken every key.
    bool FillInDemoAccount() const;
    // Into the game: "快速进入", or signing in as the demo player.
    bool Enter(Entry how) const;

private:
    bool FieldFocused(const ScreenImage& shot, layout::Point field) const;

    const DisplaySession& m_display;
    ScreenPoint m_launcherTopLeft;
    int m_scale;
};

}  // namespace e2e
