#pragma once

#include "DisplaySession.h"
#include "ScreenImage.h"
#include "ScreenPoint.h"

namespace e2e {

// A button the client paints into the game window's caption. Its place counts from the
// window's right edge, so it stays with that edge whatever the window's width.
struct CaptionButton {
    static constexpr int kTop = 10;  // in the window
    static constexpr int kHeight = 20;

    const char* name;
    int left;      // its left edge, this far left of the window's right edge
    int right;     // the first column right of it, likewise
    int strip;     // res/images/<strip>.png: its normal, hover and pressed frames
    bool labelled; // a text label is drawn over the middle of its face

    // Its place in a window this wide, in the window's coordinates.
    constexpr PixelRect InWindow(int windowWidth) const { return {windowWidth - left, kTop, left - right, kHeight}; }
    // Its place on the screen.
    constexpr PixelRect OnScreen(const WindowGeometry& window) const {
        return {window.x + window.width - left, window.y + kTop, left - right, kHeight};
    }
    constexpr ScreenPoint Centre(const WindowGeometry& window) const {
        const PixelRect rect = OnScreen(window);
        return {rect.x + rect.width / 2, rect.y + rect.height / 2};
    }
};

// The caption's buttons, left to right.
namespace caption {
inline constexpr CaptionButton kHome{"官网", 265, 225, 165, true};
inline constexpr CaptionButton kReload{"刷新", 220, 180, 165, true};
inline constexpr CaptionButton kClearCache{"清理", 175, 135, 165, true};
inline constexpr CaptionButton kCharge{"充值", 130, 90, 165, true};
inline constexpr CaptionButton kMinimise{"minimise", 74, 54, 163, false};
inline constexpr CaptionButton kMaximise{"maximise", 52, 32, 162, false};
inline constexpr CaptionButton kClose{"close", 30, 10, 161, false};
inline constexpr CaptionButton kButtons[] = {kHome, kReload, kClearCache, kCharge, kMinimise, kMaximise, kClose};
}  // namespace caption

}  // namespace e2e
