// What the game window's client area shows and what belongs to the window: the view fills
// it in the frame's dark colour with a loading indication while the first page loads, a
// page larger than the view scrolls without scroll bars, and the message boxes are the
// window's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

#include "CaptionButton.h"
#include "ClientFixture.h"
#include "LauncherGold.h"
#include "ScreenImage.h"
#include "ScreenLayout.h"
#include "WindowManagerClose.h"

using namespace std::chrono_literals;
namespace caption = e2e::caption;

namespace {

constexpr int kCaptionHeight = e2e::layout::kGameCaptionHeight;
constexpr int kBorder = e2e::layout::kGameBorder;
// The frame template's body (res/images/164.png at 8, 39).
constexpr e2e::Rgb kFrameBody{20, 17, 15};
// scroll-play.html's one colour.
constexpr e2e::Rgb kScrollPage{28, 24, 21};

class GameWindowView : public e2e::ClientFixture {
protected:
    // Starts the client on a launcher page that hands over this game address at once.
    void Start(const std::string& gameAddress, const std::vector<std::string>& arguments = {}) {
        Install({"page=" + portal.EntryUrl(gameAddress)});
        LaunchInstalled(arguments);
    }

    // Waits for the game window, by name, maximised over the whole display.
    bool WaitForGameWindow(const std::string& namePattern) {
        return e2e::WaitUntil(
            [&] {
                for (const e2e::WindowId window : display.ProcessWindows(install->Pid(), namePattern)) {
                    const auto geometry = display.Geometry(window);
                    if (geometry && geometry->width == display.Width()) {
                        game = window;
                        area = *geometry;
                        return true;
                    }
                }
                return false;
            },
            60s);
    }

    e2e::ScreenPoint InWindow(int x, int y) const { return {area.x + x, area.y + y}; }

    e2e::WindowId game = 0;
    e2e::WindowGeometry area;
};

// The pixels of a rectangle that are not the colour (within a tolerance), as "x,y #rrggbb".
std::vector<std::string> StrayPixels(const e2e::ScreenImage& shot, const e2e::PixelRect& rect, const e2e::Rgb& colour,
                                     int step) {
    std::vector<std::string> stray;
    for (int y = rect.y; y < rect.y + rect.height; y += step) {
        for (int x = rect.x; x < rect.x + rect.width; x += step) {
            const e2e::Rgb pixel = shot.Pixel(x, y);
            if (!pixel.Near(colour, 6)) {
                stray.push_back(std::to_string(x) + "," + std::to_string(y) + " " + pixel.Hex());
            }
        }
    }
    return stray;
}

bool Inside(const e2e::PixelRect& rect, const std::string& strayPixel) {
    int x = 0;
    int y = 0;
    return std::sscanf(strayPixel.c_str(), "%d,%d", &x, &y) == 2 && x >= rect.x && x < rect.x + rect.width &&
           y >= rect.y && y < rect.y + rect.height;
}

// On a desktop with a compositor and a session bus; the portal holds the first page back
// until the test lets it come, and holds the reload back too.
TEST_F(GameWindowView, WhileTheFirstPageLoadsTheClientAreaIsTheFramesColourWithALoadingIndicationUntilItPaints) {
    display.StartCompositor();
    bus = std::make_unique<e2e::SessionBus>();
    Start(portal.Url("/hang?then=/game/scroll-play.html"));
    ASSERT_TRUE(WaitForGameWindow("^Varnholt$")) << Evidence("no-window");
    ASSERT_TRUE(portal.WaitForRequest("/hang", 30s).has_value()) << install->Output();

    // Once the frame has painted, everything inside it is the body's colour but the
    // indication in the middle.
    const e2e::PixelRect client{area.x + kBorder, area.y + kCaptionHeight, area.width - 2 * kBorder,
                                area.height - kCaptionHeight - kBorder};
    const e2e::PixelRect middle{client.x + client.width / 2 - 60, client.y + client.height / 2 - 40, 120, 80};
    const auto shotFile = e2e::ArtifactPath(e2e::CurrentTestName() + ".png");
    const auto caption = InWindow(area.width / 2, kCaptionHeight / 2);
    const auto waiting = display.WaitForScreen(
        [&](const e2e::ScreenImage& shot) {
            const e2e::Rgb frame = shot.Pixel(caption.x, caption.y);
            return frame.r + frame.g + frame.b > 30 && shot.CountMatching(middle, e2e::IsLauncherGold) >= 20;
        },
        shotFile, 60s);
    ASSERT_TRUE(waiting.has_value()) << Evidence("no-frame");
    EXPECT_GE(waiting->CountMatching(middle, e2e::IsLauncherGold), 20) << "no loading indication in the middle; see " << shotFile;
    auto stray = StrayPixels(*waiting, client, kFrameBody, 16);
    std::erase_if(stray, [&](const std::string& pixel) { return Inside(middle, pixel); });
    EXPECT_TRUE(stray.empty()) << stray.size() << " pixels of the client area are not the frame's colour, first "
                               << stray.front() << "; see " << shotFile;

    // The page comes and paints: nothing of the indication stays over it.
    portal.AnswerHeldRequests();
    ASSERT_TRUE(display.WaitForWindow("^scroll 0,0$", 60s).has_value()) << Evidence("no-page");
    const auto pageShot = e2e::ArtifactPath(e2e::CurrentTestName() + "-page.png");
    const auto isPage = [](const e2e::Rgb& c) { return c.Near(kScrollPage, 6); };
    const auto painted = display.WaitForScreen(
        [&](const e2e::ScreenImage& shot) { return shot.CountMatching(middle, isPage) == middle.width * middle.height; },
        pageShot, 60s);
    ASSERT_TRUE(painted.has_value()) << Evidence("no-page-shot");
    EXPECT_EQ(painted->CountMatching(middle, isPage), middle.width * middle.height)
        << "the indication stays over the painted page; see " << pageShot;

    // "刷新" goes to the game address again, which the portal holds back: the page stays on
    // screen as it was, with no indication over it.
    const size_t requestsBefore = portal.CountRequests("/hang");
    ASSERT_TRUE(display.ClickAt(caption::kReload.Centre(area)));
    ASSERT_TRUE(portal.WaitForRequests("/hang", requestsBefore + 1, 60s)) << Evidence("no-reload");
    // An absence has no moment to wait for: the reload is held back, so every screenshot
    // taken while it is pending must show the page, and three of them span its first frames.
    for (int shot = 0; shot < 3; ++shot) {
        const auto reloadShot = e2e::ArtifactPath(e2e::CurrentTestName() + "-reload.png");
        ASSERT_TRUE(display.Screenshot(reloadShot));
        ASSERT_EQ(e2e::ScreenImage::Load(reloadShot).CountMatching(middle, isPage), middle.width * middle.height)
            << "the loading indication came back for the reload; see " << reloadShot;
    }
}

// A first page slower than the slow notice: its "重试" has the keys while it shows (F5 there
// asks again), and the page has them once it comes, without a click.
TEST_F(GameWindowView, AfterTheSlowNoticeTheKeysAreThePagesAgain) {
    Start(portal.Url("/hang?then=/game/scroll-play.html"), {"--verbose"});
    ASSERT_TRUE(e2e::WaitUntil([&] { return install->Output().find("page slow, retry offered") != std::string::npos; },
                               60s))
        << install->Output();
    ASSERT_TRUE(e2e::WaitUntil(
        [&] {
            if (portal.CountRequests("/hang") >= 2) return true;
            display.Key("F5");  // again when a loaded machine lost it
            return portal.WaitForRequests("/hang", 2, 3s);
        },
        60s))
        << "F5 did not ask again; " << Evidence("F5");

    portal.AnswerHeldRequests();
    ASSERT_TRUE(WaitForGameWindow("^scroll 0,0$")) << Evidence("no-page");
    const auto middle = InWindow(area.width / 2, area.height / 2);
    const auto isPage = [](const e2e::Rgb& c) { return c.Near(kScrollPage, 6); };
    const auto painted = display.WaitForPixel(middle.x, middle.y, isPage, e2e::ArtifactPath(e2e::CurrentTestName() + ".png"));
    ASSERT_TRUE(painted && isPage(painted->Pixel(middle.x, middle.y))) << Evidence("unpainted");
    // Pressed again while the notice may still be going with the keys.
    EXPECT_TRUE(e2e::WaitUntil(
        [&] {
            display.Key("Next");
            return e2e::WaitUntil([&] { return display.WindowName(game) != "scroll 0,0"; }, 2s);
        },
        30s))
        << "Page Down did not reach the page; " << Evidence("keys");
}

TEST_F(GameWindowView, APageLargerThanTheViewScrollsByKeysAndWheelWithoutScrollBars) {
    Start(portal.Url("/game/scroll-play.html"));
    ASSERT_TRUE(WaitForGameWindow("^scroll 0,0$")) << Evidence("no-window");
    const auto middle = InWindow(area.width / 2, area.height / 2);
    const auto painted = display.WaitForPixel(middle.x, middle.y, [](const e2e::Rgb& c) { return c.Near(kScrollPage, 6); },
                                               e2e::ArtifactPath(e2e::CurrentTestName() + "-page.png"));
    ASSERT_TRUE(painted && painted->Pixel(middle.x, middle.y).Near(kScrollPage, 6)) << Evidence("unpainted");
    ASSERT_TRUE(display.ClickAt(middle));

    // Scroll bars show at the view's right and bottom edges, most of all while it scrolls
    // and while the pointer is near them.
    const e2e::PixelRect rightEdge{area.x + area.width - kBorder - 20, area.y + kCaptionHeight,
                                   20, area.height - kCaptionHeight - kBorder};
    const e2e::PixelRect bottomEdge{area.x + kBorder, area.y + area.height - kBorder - 20,
                                    area.width - 2 * kBorder, 20};
    const auto expectNoBars = [&](const std::string& after) {
        const auto file = e2e::ArtifactPath(e2e::CurrentTestName() + "-" + after + ".png");
        ASSERT_TRUE(display.Screenshot(file));
        const auto shot = e2e::ScreenImage::Load(file);
        for (const auto& edge : {rightEdge, bottomEdge}) {
            const auto stray = StrayPixels(shot, edge, kScrollPage, 2);
            EXPECT_TRUE(stray.empty()) << "after " << after << ": " << stray.size() << " pixels of a scroll bar, first "
                                       << stray.front() << "; see " << file;
        }
    };
    const auto scrolledTo = [&](const std::function<bool(int, int)>& check) {
        return e2e::WaitUntil([&] {
            int x = 0;
            int y = 0;
            return std::sscanf(display.WindowName(game).c_str(), "scroll %d,%d", &x, &y) == 2 && check(x, y);
        }, 30s);
    };

    ASSERT_TRUE(display.Key("Next"));
    ASSERT_TRUE(scrolledTo([](int, int y) { return y > 0; })) << "Page Down did not scroll; " << Evidence("keys");
    ASSERT_TRUE(display.MovePointer({rightEdge.x + 10, middle.y}));
    expectNoBars("page-down");

    const std::string byKeys = display.WindowName(game);
    ASSERT_TRUE(display.MovePointer(middle));
    ASSERT_TRUE(display.ClickAt(middle, 5));  // the wheel, one notch down
    ASSERT_TRUE(scrolledTo([&](int, int) { return display.WindowName(game) != byKeys; }))
        << "the wheel did not scroll; " << Evidence("wheel");
    ASSERT_TRUE(display.Key("Right"));
    ASSERT_TRUE(scrolledTo([](int x, int) { return x > 0; })) << "Right did not scroll; " << Evidence("right");
    ASSERT_TRUE(display.MovePointer({middle.x, bottomEdge.y + 10}));
    expectNoBars("right");
}

// Where a window's own area is on the root window, as xwininfo tells (xdotool's place of a
// framed window is off by the frame's title).
std::optional<e2e::WindowGeometry> PlaceOf(const e2e::DisplaySession& display, e2e::WindowId window) {
    const std::string info =
        e2e::ChildProcess::Run({"xwininfo", "-id", std::to_string(window)}, display.ClientEnvironment()).output;
    const auto value = [&](const std::string& label) -> std::optional<int> {
        const size_t at = info.find(label);
        if (at == std::string::npos) return std::nullopt;
        return std::atoi(info.c_str() + at + label.size());
    };
    const auto x = value("Absolute upper-left X:");
    const auto y = value("Absolute upper-left Y:");
    const auto width = value("Width:");
    const auto height = value("Height:");
    if (!x || !y || !width || !height) return std::nullopt;
    return e2e::WindowGeometry{*x, *y, *width, *height};
}

// How wide a box must be for openbox to show its whole title: the text in the title font
// (sans bold 8) beside the icon and the three buttons (layout NLIMC), each about as wide as
// the title bar is high, and their margins.
int WidthForWholeTitle(const e2e::DisplaySession& display, const e2e::FrameActions& actions, e2e::WindowId box,
                       const std::string& title) {
    const std::string measured = e2e::ChildProcess::Run({"convert", "-font", "DejaVu-Sans-Bold", "-pointsize", "8",
                                                         "-density", "96", "label:" + title, "-format", "%w", "info:"},
                                                        display.ClientEnvironment())
                                     .output;
    const std::string extents = actions.Property(box, "_NET_FRAME_EXTENTS");  // "= left, right, top, bottom"
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    const size_t equals = extents.find('=');
    if (equals == std::string::npos ||
        std::sscanf(extents.c_str() + equals + 1, "%d, %d, %d, %d", &left, &right, &top, &bottom) != 4) {
        return 0;
    }
    return std::atoi(measured.c_str()) + 4 * top + 12;
}

// Distance between two points, rounded down.
int Distance(int ax, int ay, int bx, int by) {
    return static_cast<int>(std::hypot(ax - bx, ay - by));
}

TEST_F(GameWindowView, MessageBoxesBelongToTheGameWindow) {
    Start(portal.Url("/game/scroll-play.html"));
    ASSERT_TRUE(WaitForGameWindow("^scroll 0,0$")) << Evidence("no-window");

    const e2e::FrameActions actions(display);
    // Transient for the game window, modal, centred on it; its whole title shows.
    const auto expectOwnedBox = [&](const std::string& title) -> std::optional<e2e::WindowId> {
        const auto box = display.WaitForWindow("^" + title + "$", 30s);
        if (!box) {
            ADD_FAILURE() << "no box " << title << "; " << Evidence("no-box");
            return std::nullopt;
        }
        const std::string transientFor = actions.Property(*box, "WM_TRANSIENT_FOR");
        const size_t hash = transientFor.find("# ");
        const unsigned long owner = hash == std::string::npos ? 0 : std::strtoul(transientFor.c_str() + hash + 2, nullptr, 16);
        EXPECT_EQ(owner, game) << title << ": " << transientFor;
        EXPECT_TRUE(actions.HasNetWmState(*box, "_NET_WM_STATE_MODAL")) << title;
        e2e::WindowGeometry geometry;
        EXPECT_TRUE(e2e::WaitUntil([&] {
            geometry = PlaceOf(display, *box).value_or(e2e::WindowGeometry{});
            return Distance(geometry.x + geometry.width / 2, geometry.y + geometry.height / 2, area.x + area.width / 2,
                            area.y + area.height / 2) < 40;
        }, 10s)) << title << " at " << geometry.x << "," << geometry.y << " " << geometry.width << "x" << geometry.height
                 << " is not centred on the game window at " << area.x << "," << area.y << " " << area.width << "x"
                 << area.height << "; " << Evidence("off-centre");
        const int needed = WidthForWholeTitle(display, actions, *box, title);
        EXPECT_GT(needed, 0) << "no frame extents for " << title;
        EXPECT_GE(geometry.width, needed) << "the title bar cuts \"" << title << "\"; " << Evidence(title);
        return box;
    };
    const auto answer = [&](e2e::WindowId box, const std::string& keys) {
        EXPECT_TRUE(display.Activate(box) && display.Key(keys) && display.WaitForWindowGone(box, 30s));
    };

    ASSERT_TRUE(display.ClickAt(caption::kClearCache.Centre(area)));
    const auto question = expectOwnedBox("清理提示");
    ASSERT_TRUE(question.has_value());
    answer(*question, "alt+y");
    // The completion box's caption is the application's name, its text short.
    const auto done = expectOwnedBox("orvex-client");
    ASSERT_TRUE(done.has_value());
    answer(*done, "Return");

    ASSERT_TRUE(e2e::CloseUntilWindowShows(display, game, "^关闭提示$", 60s).has_value());
    const auto closing = expectOwnedBox("关闭提示");
    ASSERT_TRUE(closing.has_value());
    answer(*closing, "alt+n");
    EXPECT_TRUE(install->Running());
}

}  // namespace
