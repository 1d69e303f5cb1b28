#pragma once

#include "ScreenPoint.h"

// Where things are on screen, for tests that click like a person. The launcher positions
// follow its artwork; the sign-in page positions come from res/demo/portal/login.html,
// which is laid out for the launcher's 682x351 view without scrolling. Keep them in sync.
// The game window's caption buttons are in CaptionButton.h.
namespace e2e::layout {

struct Point {
    int x = 0;
    int y = 0;
};

// The launcher window and the sign-in view inside it.
constexpr int kLauncherWidth = 1016;
constexpr int kLauncherHeight = 680;
constexpr Point kLauncherWebViewOrigin{279, 266};
constexpr int kLauncherWebViewWidth = 682;
constexpr int kLauncherWebViewHeight = 351;

// Centres of the launcher's own buttons, in launcher coordinates.
constexpr Point kLauncherHomeButton{357, 63};
constexpr Point kLauncherChargeButton{500, 63};
constexpr Point kLauncherBbsButton{641, 63};
constexpr Point kLauncherServiceButton{132, 601};
constexpr Point kLauncherCloseButton{964, 67};

// Centres of the sign-in page's controls, in page coordinates.
constexpr Point kAccountField{188, 120};
constexpr Point kPasswordField{188, 166};
constexpr Point kLoginButton{106, 243};
constexpr Point kQuickEnterButton{246, 243};
constexpr Point kServerRows[] = {{497, 115}, {497, 165}, {497, 215}, {497, 265}};  // S1..S4, S4 disabled

// The game window's frame: the caption band above its web view, the edge around it.
constexpr int kGameCaptionHeight = 39;
constexpr int kGameBorder = 3;
constexpr Point kGameWebViewOrigin{kGameBorder, kGameCaptionHeight};

// A point of the launcher on the screen, given the launcher's position.
constexpr ScreenPoint LauncherOnScreen(ScreenPoint launcherTopLeft, Point inLauncher) {
    return {launcherTopLeft.x + inLauncher.x, launcherTopLeft.y + inLauncher.y};
}

// A point of the sign-in page in the launcher's own coordinates.
constexpr Point PageInLauncher(Point inPage) {
    return {kLauncherWebViewOrigin.x + inPage.x, kLauncherWebViewOrigin.y + inPage.y};
}

// A point of the sign-in page on the screen, given the launcher's position.
constexpr ScreenPoint OnScreen(ScreenPoint launcherTopLeft, Point inPage) {
    return LauncherOnScreen(launcherTopLeft, PageInLauncher(inPage));
}

}  // namespace e2e::layout
