// The game window's own frame on a real display: the caption buttons' faces, minimising
// into the tray and back, maximising and restoring, moving by the caption and resizing by
// the edges, all done with the pointer and checked on screen and with the window manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string_view>

#include "CaptionButton.h"
#include "GameWindowFixture.h"
#include "ScreenImage.h"
#include "ScreenLayout.h"

using namespace std::chrono_literals;
using e2e::CaptionButton;
using e2e::PixelRect;
using e2e::ScreenPoint;
namespace caption = e2e::caption;
namespace layout = e2e::layout;

namespace {

constexpr int kCaptionHeight = layout::kGameCaptionHeight;
constexpr int kBorder = layout::kGameBorder;
constexpr int kRestoredWidth = 1254;
constexpr int kRestoredHeight = 696;
constexpr int kTolerance = 3;  // pixels the window manager may round a drag by

enum Face { kNormal = 0, kHover = 1, kPressed = 2 };
constexpr const char* kFaceNames[] = {"normal", "hover", "pressed"};
// Mean difference per channel below which the drawn face counts as that frame; the
// labelled faces are stretched from 41 to 40 pixels, which blurs a column or two.
constexpr double kFaceTolerance = 8.0;

bool Near(int actual, int expected) { return std::abs(actual - expected) <= kTolerance; }

// Quick-entered from the sign-in page, the game window maximised with its frame and page
// painted.
class GameWindowFrame : public game_window_test::GameWindow {
protected:
    void SetUp() override {
        GameWindow::SetUp();
        // The tray first: the client's icon falls back to it when it starts.
        ASSERT_NO_FATAL_FAILURE(StartTray());
        ASSERT_NO_FATAL_FAILURE(EnterGame());
        ASSERT_TRUE(WaitForMaximised(30s)) << Evidence("entry");
        ASSERT_TRUE(e2e::WaitUntil([&] { return PagePainted(); }, 30s)) << Evidence("entry");
        for (const CaptionButton& button : caption::kButtons) {
            ASSERT_TRUE(WaitForFace(button, kNormal, 10s)) << button.name;
        }
    }

    e2e::WindowGeometry Window() const { return display.Geometry(game).value_or(e2e::WindowGeometry{}); }

    ScreenPoint InWindow(int x, int y) const {
        const auto window = Window();
        return {window.x + x, window.y + y};
    }

    ScreenPoint ButtonCentre(const CaptionButton& button) const { return button.Centre(Window()); }

    // Caption band clear of the buttons, the icon and the title.
    ScreenPoint QuietCaption() const { return InWindow(Window().width - 300, 20); }
    // A point of the page whose page coordinates fall on no caption button.
    ScreenPoint QuietPage() const { return InWindow(Window().width / 2, Window().height / 2); }

    // The game page's dark header has replaced the web view's white.
    bool PagePainted() const {
        const ScreenPoint at = InWindow(Window().width / 2, kCaptionHeight + 12);
        const auto shot = actions.Capture({at.x, at.y, 1, 1}, e2e::ArtifactPath(Name() + "-page.png"));
        if (!shot) return false;
        const e2e::Rgb pixel = shot->Pixel(at.x, at.y);
        return pixel.r < 80 && pixel.g < 80 && pixel.b < 80;
    }

    const e2e::ButtonStrip& Strip(int id) {
        auto found = strips.find(id);
        if (found == strips.end()) found = strips.emplace(id, e2e::ButtonStrip::Load(id)).first;
        return found->second;
    }

    // How far the button drawn on screen is from each of its strip's frames.
    std::vector<double> FaceDistances(const CaptionButton& button) {
        const PixelRect rect = button.OnScreen(Window());
        const auto shot = actions.Capture(rect, e2e::ArtifactPath(Name() + "-face.png"));
        if (!shot) return {};
        // The label covers the middle of a labelled face; its 3-pixel rim shows the frame.
        const std::optional<PixelRect> label =
            button.labelled ? std::optional<PixelRect>(PixelRect{3, 3, rect.width - 6, rect.height - 6}) : std::nullopt;
        return Strip(button.strip).Distances(*shot, {rect.x, rect.y, rect.width, rect.height}, label);
    }

    ::testing::AssertionResult WaitForFace(const CaptionButton& button, Face face,
                                           std::chrono::milliseconds timeout = 5s) {
        std::vector<double> distances;
        const bool shown = e2e::WaitUntil(
            [&] {
                distances = FaceDistances(button);
                return !distances.empty() && e2e::ClosestFrame(distances) == face &&
                       distances[static_cast<size_t>(face)] < kFaceTolerance;
            },
            timeout, 50ms);
        if (shown) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << button.name << " does not show its " << kFaceNames[face]
                                             << " face (" << e2e::DescribeDistances(distances) << "); "
                                             << Evidence("face");
    }

    // Not hovered, for a while: the pointer is somewhere that must not light the button.
    ::testing::AssertionResult StaysNormal(const CaptionButton& button, std::chrono::milliseconds period = 1s) {
        std::vector<double> distances;
        const bool changed = e2e::WaitUntil(
            [&] {
                distances = FaceDistances(button);
                return !distances.empty() && e2e::ClosestFrame(distances) != kNormal;
            },
            period, 50ms);
        if (!changed) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << button.name << " left its normal face ("
                                             << e2e::DescribeDistances(distances) << "); " << Evidence("stray-face");
    }

    bool WaitForMaximised(std::chrono::milliseconds timeout = 10s) const {
        return e2e::WaitUntil(
            [&] {
                const auto window = Window();
                return window.x == 0 && window.y == 0 && window.width == display.Width() &&
                       window.height == display.Height() && actions.IsViewable(game) &&
                       actions.HasNetWmState(game, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                       actions.HasNetWmState(game, "_NET_WM_STATE_MAXIMIZED_HORZ");
            },
            timeout);
    }

    bool WaitForRestored(std::chrono::milliseconds timeout = 10s) const {
        return e2e::WaitUntil(
            [&] {
                const auto window = Window();
                return window.width == kRestoredWidth && window.height == kRestoredHeight &&
                       !actions.HasNetWmState(game, "_NET_WM_STATE_MAXIMIZED_VERT");
            },
            timeout);
    }

    std::string DescribeWindow() const {
        const auto window = Window();
        std::string states;
        for (const auto& atom : actions.NetWmState(game)) states += " " + atom;
        return std::to_string(window.width) + "x" + std::to_string(window.height) + "+" + std::to_string(window.x) +
               "+" + std::to_string(window.y) + (actions.IsViewable(game) ? " viewable" : " not viewable") +
               ", _NET_WM_STATE:" + states;
    }

    // Listed by the window manager, as taskbars show.
    bool Managed() const {
        const auto managed = actions.ManagedWindows();
        return std::find(managed.begin(), managed.end(), game) != managed.end();
    }

    void ClickButton(const CaptionButton& button) {
        ASSERT_TRUE(actions.GlidePointer(ButtonCentre(button)));
        ASSERT_TRUE(display.Click());
    }

    void Restore() {
        ClickButton(caption::kMaximise);
        ASSERT_TRUE(WaitForRestored()) << DescribeWindow() << "; " << Evidence("restore");
        // The window manager's size comes first; the client lays its frame out anew once it has
        // heard of it, and a grip pressed before then would meet the maximised layout.
        for (const CaptionButton& button : caption::kButtons) {
            ASSERT_TRUE(WaitForFace(button, kNormal, 30s)) << button.name << "; " << Evidence("restore");
        }
    }

    void SaveWindowPicture(const std::string& fileName) {
        const auto file = e2e::ArtifactPath(fileName);
        ASSERT_TRUE(display.ScreenshotWindow(game, file));
        const auto picture = e2e::ScreenImage::Load(file);
        EXPECT_EQ(picture.Width(), Window().width) << file;
        EXPECT_EQ(picture.Height(), Window().height) << file;
    }

    e2e::FrameActions actions{display};
    std::map<int, e2e::ButtonStrip> strips;
};

TEST_F(GameWindowFrame, CaptionButtonsShowHoverAndPressedFacesAndActOnlyOnARelease) {
    ASSERT_TRUE(actions.GlidePointer(QuietCaption()));
    SaveWindowPicture("game-window.png");
    for (const CaptionButton& button : caption::kButtons) {
        SCOPED_TRACE(button.name);
        ASSERT_TRUE(actions.GlidePointer(ButtonCentre(button)));
        EXPECT_TRUE(WaitForFace(button, kHover));
        if (std::string_view(button.name) == caption::kHome.name) SaveWindowPicture("game-window-hover.png");
        ASSERT_TRUE(actions.GlidePointer(QuietCaption()));
        EXPECT_TRUE(WaitForFace(button, kNormal));

        // Held down it shows the pressed face; moving off lets go of it, and a release
        // elsewhere does nothing.
        ASSERT_TRUE(actions.GlidePointer(ButtonCentre(button)));
        ASSERT_TRUE(actions.ButtonDown());
        EXPECT_TRUE(WaitForFace(button, kPressed));
        if (std::string_view(button.name) == caption::kClose.name) SaveWindowPicture("game-window-pressed.png");
        ASSERT_TRUE(actions.GlidePointer(QuietCaption()));
        EXPECT_TRUE(WaitForFace(button, kNormal));
        ASSERT_TRUE(actions.ButtonUp());
    }
    // Leaving the frame for the page lets go of the hover too.
    ASSERT_TRUE(actions.GlidePointer(ButtonCentre(caption::kHome)));
    EXPECT_TRUE(WaitForFace(caption::kHome, kHover));
    ASSERT_TRUE(actions.GlidePointer(QuietPage()));
    EXPECT_TRUE(WaitForFace(caption::kHome, kNormal));

    // None of the presses acted: still maximised and in front, no question asked, nothing
    // opened in the browser.
    EXPECT_TRUE(WaitForMaximised(2s)) << DescribeWindow();
    EXPECT_FALSE(e2e::WaitUntil([&] { return !display.Windows("^(关闭提示|清理提示)$").empty(); }, 1s))
        << Evidence("after-presses");
    EXPECT_TRUE(install->BrowserCalls().Calls().empty());
    EXPECT_EQ(portal.CountRequests("/game/play.html"), 1u) << "the page was reloaded";
}

TEST_F(GameWindowFrame, PointerOverThePageNeverLightsACaptionButton) {
    // Right below 官网, the page's own coordinates are those of the button in the window.
    const ScreenPoint centre = ButtonCentre(caption::kHome);
    ASSERT_TRUE(actions.GlidePointer(QuietPage()));
    ASSERT_TRUE(actions.GlidePointer({centre.x + kBorder, centre.y + kCaptionHeight}));
    EXPECT_TRUE(StaysNormal(caption::kHome));
}

TEST_F(GameWindowFrame, PointerComingStraightFromThePageLightsTheButton) {
    // One motion from the page onto the button, as a quick flick of the mouse makes. Now and
    // then Xvfb delivers no event at all for a single warp out of the page; a client that
    // ignores the crossing never lights the button, however often it is tried.
    bool lit = false;
    for (int attempt = 0; attempt < 3 && !lit; ++attempt) {
        ASSERT_TRUE(actions.GlidePointer(QuietPage()));
        ASSERT_TRUE(WaitForFace(caption::kHome, kNormal, 3s));
        ASSERT_TRUE(display.MovePointer(ButtonCentre(caption::kHome)));
        lit = WaitForFace(caption::kHome, kHover, 3s);
    }
    EXPECT_TRUE(lit);
}

TEST_F(GameWindowFrame, MinimiseHidesTheWindowAndTheTrayMenuShowsItMaximised) {
    ASSERT_NO_FATAL_FAILURE(ClickButton(caption::kMinimise));
    ASSERT_TRUE(display.WaitForWindowGone(game, 10s)) << DescribeWindow();
    EXPECT_TRUE(display.Windows("^Varnholt - ").empty());
    // Out of the taskbar too: the window manager no longer lists it.
    EXPECT_TRUE(e2e::WaitUntil([&] { return !Managed(); }, 5s)) << DescribeWindow();

    // The tray icon, embedded in the tray's panel.
    const auto icon = actions.WaitForTrayIcon(30s);
    ASSERT_TRUE(icon.has_value()) << "no tray icon; " << Evidence("tray");
    EXPECT_GE(icon->y, display.Height() - 24) << "the icon is not in the panel at the bottom";

    // Its menu: "显示" first, "退出" second. The pointer picks the item once it is lit:
    // keys typed before the menu has taken the keyboard would be lost.
    ASSERT_TRUE(actions.GlidePointer({icon->x + icon->width / 2, icon->y + icon->height / 2}));
    ASSERT_TRUE(display.Click(3));
    const auto menu = actions.WaitForPopupMenu(5s);
    ASSERT_TRUE(menu.has_value()) << "the tray menu did not open; " << Evidence("tray-menu");
    ASSERT_TRUE(actions.PickMenuItem(*menu, 1, 5s)) << "显示; " << Evidence("tray-menu");

    // WM_HINTS tells whether the client asked for the window to be mapped iconified.
    EXPECT_TRUE(WaitForMaximised(10s)) << "after 显示: " << DescribeWindow() << "\n"
                                       << actions.Property(game, "WM_HINTS") << Evidence("shown");
    EXPECT_FALSE(actions.HasNetWmState(game, "_NET_WM_STATE_HIDDEN"));
    EXPECT_TRUE(Managed()) << "not back in the taskbar";
    EXPECT_TRUE(install->Running());
}

TEST_F(GameWindowFrame, MaximiseButtonAndCaptionDoubleClickToggleMaximised) {
    struct Toggle {
        const char* how;
        std::function<bool()> act;
    };
    const Toggle toggles[] = {
        {"maximise button", [&] { return actions.GlidePointer(ButtonCentre(caption::kMaximise)) && display.Click(); }},
        {"caption double-click",
         [&] { return actions.GlidePointer(QuietCaption()) && actions.DoubleClick(QuietCaption()); }},
    };
    for (const Toggle& toggle : toggles) {
        SCOPED_TRACE(toggle.how);
        ASSERT_TRUE(toggle.act());
        EXPECT_TRUE(WaitForRestored()) << DescribeWindow() << "; " << Evidence("restored");
        ASSERT_TRUE(toggle.act());
        EXPECT_TRUE(WaitForMaximised()) << DescribeWindow() << "; " << Evidence("maximised");
    }
}

TEST_F(GameWindowFrame, CaptionDragMovesTheRestoredWindow) {
    ASSERT_NO_FATAL_FAILURE(Restore());
    const auto before = Window();
    const ScreenPoint by{150, 100};
    // On the caption band, right of the title and left of the buttons.
    const ScreenPoint from = InWindow(400, 20);
    const bool dragged = actions.Drag(from, by, 10, [&] {
        const auto now = Window();
        return Near(now.x - before.x, by.x) && Near(now.y - before.y, by.y);
    });
    EXPECT_TRUE(dragged);
    const auto after = Window();
    EXPECT_TRUE(Near(after.x - before.x, by.x) && Near(after.y - before.y, by.y))
        << "moved by " << after.x - before.x << "," << after.y - before.y << "; " << Evidence("moved");
    EXPECT_EQ(after.width, before.width);
    EXPECT_EQ(after.height, before.height);
    EXPECT_FALSE(actions.HasNetWmState(game, "_NET_WM_STATE_MAXIMIZED_VERT"));
}

TEST_F(GameWindowFrame, EdgesAndCornersResizeTheRestoredWindow) {
    ASSERT_NO_FATAL_FAILURE(Restore());
    struct Grip {
        const char* name;
        std::function<ScreenPoint(const e2e::WindowGeometry&)> at;  // a point of the grip
        ScreenPoint by;
        int dx, dy, dwidth, dheight;  // what the drag does to the window
    };
    const Grip grips[] = {
        {"bottom-right corner", [](const auto& w) { return ScreenPoint{w.x + w.width - 2, w.y + w.height - 2}; },
         {-200, -150}, 0, 0, -200, -150},
        {"right edge", [](const auto& w) { return ScreenPoint{w.x + w.width - 2, w.y + w.height / 2}; },
         {-100, 0}, 0, 0, -100, 0},
        {"bottom edge", [](const auto& w) { return ScreenPoint{w.x + w.width / 2, w.y + w.height - 2}; },
         {0, -80}, 0, 0, 0, -80},
        {"top-left corner", [](const auto& w) { return ScreenPoint{w.x + 2, w.y + 2}; },
         {100, 60}, 100, 60, -100, -60},
        {"left edge", [](const auto& w) { return ScreenPoint{w.x + 2, w.y + w.height / 2}; },
         {50, 0}, 50, 0, -50, 0},
    };
    for (const Grip& grip : grips) {
        SCOPED_TRACE(grip.name);
        const auto before = Window();
        const auto changed = [&](const e2e::WindowGeometry& now) {
            return Near(now.x - before.x, grip.dx) && Near(now.y - before.y, grip.dy) &&
                   Near(now.width - before.width, grip.dwidth) && Near(now.height - before.height, grip.dheight);
        };
        EXPECT_TRUE(actions.Drag(grip.at(before), grip.by, 10, [&] { return changed(Window()); }));
        const auto after = Window();
        EXPECT_TRUE(changed(after)) << "from " << before.width << "x" << before.height << "+" << before.x << "+"
                                    << before.y << " to " << DescribeWindow() << "; " << Evidence("resized");
    }
}

TEST_F(GameWindowFrame, NarrowedAllTheWayTheCaptionKeepsTheIconSomeTitleAndEveryButton) {
    ASSERT_NO_FATAL_FAILURE(Restore());
    const auto before = Window();
    // The bottom-right corner dragged past the top-left one: the window manager stops it at
    // the window's minimum.
    const ScreenPoint corner{before.x + before.width - 2, before.y + before.height - 2};
    const auto stopped = [&, last = e2e::WindowGeometry{}]() mutable {
        const auto now = Window();
        const bool still = now.width <= 500 && now.height <= 60 && now.width == last.width && now.height == last.height;
        last = now;
        return still;
    };
    EXPECT_TRUE(actions.Drag(corner, {-before.width - 100, -before.height - 100}, 10, stopped));
    const auto narrow = Window();
    EXPECT_EQ(narrow.height, kCaptionHeight + kBorder) << DescribeWindow();
    // Room for the icon at (15, 13) and the title's first characters from x 60 before 官网.
    EXPECT_GE(narrow.width - caption::kHome.left, 60 + 40) << DescribeWindow() << "; " << Evidence("narrow");
    EXPECT_LE(narrow.width, 500) << "not much wider than the caption needs";

    ASSERT_TRUE(actions.GlidePointer({display.Width() - 10, display.Height() / 2}));
    SaveWindowPicture("game-window-narrowest.png");
    for (const CaptionButton& button : caption::kButtons) {
        EXPECT_TRUE(WaitForFace(button, kNormal)) << "at " << narrow.width << " pixels";
    }
    // The title's first characters are drawn in white between the icon and the buttons.
    const PixelRect title{narrow.x + 60, narrow.y + 12, 40, 18};
    const auto shot = actions.Capture(title, e2e::ArtifactPath(Name() + "-title.png"));
    ASSERT_TRUE(shot.has_value());
    int white = 0;
    for (int y = title.y; y < title.y + title.height; ++y) {
        for (int x = title.x; x < title.x + title.width; ++x) {
            white += shot->Pixel(x, y).Near({255, 255, 255}, 40) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 20) << "no title; " << Evidence("title");
}

}  // namespace
