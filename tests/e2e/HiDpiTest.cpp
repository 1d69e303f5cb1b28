// The launcher and the game window's painted frame at device scales 1 and 2 (GDK_SCALE):
// the launcher keeps its logical size, the caption's text is drawn at the screen's own
// resolution, as crisp as the page beside it, and at scale 2 the artwork (the launcher's
// picture, the labels on its buttons, the caption's icons) comes from its 2x exports, as
// sharp as the 1x pictures are at scale 1, which show unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include "Artifacts.h"
#include "CaptionButton.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "FrameActions.h"
#include "LauncherWindow.h"
#include "PortalServer.h"
#include "ScreenImage.h"
#include "ScreenLayout.h"
#include "SignInPage.h"

using namespace std::chrono_literals;
namespace layout = e2e::layout;

namespace {

// A device scale and a screen to match it.
struct ScaleCase {
    const char* name;
    int scale;
    e2e::DisplaySession::Options screen;

    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

int Channel(const e2e::Rgb& c, int channel) { return channel == 0 ? c.r : channel == 1 ? c.g : c.b; }

// The largest step in green between two pixels one above the other: white text on the dark
// caption drawn at the screen's resolution steps by nearly the full contrast, while text
// drawn at 1x and scaled up smoothly never steps by much more than half of it.
int SharpestVerticalStep(const e2e::ScreenImage& shot, const e2e::PixelRect& area) {
    int sharpest = 0;
    for (int y = area.y; y + 1 < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            sharpest = std::max(sharpest, std::abs(shot.Pixel(x, y).g - shot.Pixel(x, y + 1).g));
        }
    }
    return sharpest;
}

// How often the two device pixels of one logical pixel differ: never when a picture is
// scaled up by repeating pixels, often when it is filtered.
double ShareOfSplitPairs(const e2e::ScreenImage& shot, const e2e::PixelRect& area) {
    int split = 0;
    int pairs = 0;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x + 1 < area.x + area.width; x += 2) {
            const e2e::Rgb a = shot.Pixel(x, y);
            const e2e::Rgb b = shot.Pixel(x + 1, y);
            ++pairs;
            for (int channel = 0; channel < 3; ++channel) {
                if (std::abs(Channel(a, channel) - Channel(b, channel)) > 3) {
                    ++split;
                    break;
                }
            }
        }
    }
    return pairs == 0 ? 0.0 : static_cast<double>(split) / pairs;
}

// How sharp the edges of an area are: the mean of the largest 2 % of the steps between
// neighbouring pixels, across and down, in the channel that steps most. Artwork drawn at
// the screen's resolution steps as far from one device pixel to the next as its 1x export
// does from pixel to pixel; the 1x export scaled up smoothly spreads each step over two
// device pixels, and gets about half as far.
double EdgeSharpness(const e2e::ScreenImage& image, const e2e::PixelRect& area) {
    std::vector<int> steps;
    const auto step = [&](int x0, int y0, int x1, int y1) {
        const e2e::Rgb a = image.Pixel(x0, y0);
        const e2e::Rgb b = image.Pixel(x1, y1);
        int largest = 0;
        for (int channel = 0; channel < 3; ++channel) {
            largest = std::max(largest, std::abs(Channel(a, channel) - Channel(b, channel)));
        }
        steps.push_back(largest);
    };
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            if (x + 1 < area.x + area.width) step(x, y, x + 1, y);
            if (y + 1 < area.y + area.height) step(x, y, x, y + 1);
        }
    }
    if (steps.empty()) return 0.0;
    const size_t top = std::max<size_t>(1, steps.size() / 50);
    std::partial_sort(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(top), steps.end(), std::greater<>());
    double sum = 0.0;
    for (size_t i = 0; i < top; ++i) sum += steps[i];
    return sum / static_cast<double>(top);
}

// The largest difference in any channel between the picture's area and the screen's.
int LargestDifference(const e2e::ScreenImage& picture, const e2e::PixelRect& area, const e2e::ScreenImage& screen,
                      e2e::ScreenPoint at) {
    int largest = 0;
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            const e2e::Rgb a = picture.Pixel(area.x + x, area.y + y);
            const e2e::Rgb b = screen.Pixel(at.x + x, at.y + y);
            for (int channel = 0; channel < 3; ++channel) {
                largest = std::max(largest, std::abs(Channel(a, channel) - Channel(b, channel)));
            }
        }
    }
    return largest;
}

// A part of an exported picture and where its top-left corner shows, in logical pixels of
// the window.
struct Artwork {
    const char* name;
    const char* file;  // in res/images
    e2e::PixelRect area;
    std::function<layout::Point(const e2e::WindowGeometry& logicalWindow)> place;
};

// At scale 1 the 1x picture shows exactly; at scale 2 its edges step nearly as far per
// device pixel as the 1x picture's per pixel (0.77 to 1.05 of it, measured), where the 1x
// picture scaled up smoothly reaches about half (0.40 to 0.45).
void ExpectDrawnAtTheScreensResolution(const Artwork& art, int scale, const e2e::ScreenImage& shot,
                                       const e2e::WindowGeometry& window, const std::string& shotFile) {
    SCOPED_TRACE(art.name);
    const e2e::ScreenImage picture = e2e::ScreenImage::Load(e2e::ImagesDirectory() / art.file);
    const e2e::WindowGeometry logical{window.x / scale, window.y / scale, window.width / scale, window.height / scale};
    const layout::Point place = art.place(logical);
    const e2e::ScreenPoint at{window.x + place.x * scale, window.y + place.y * scale};
    if (scale == 1) {
        EXPECT_LE(LargestDifference(picture, art.area, shot, at), 2) << "see " << shotFile;
        return;
    }
    const double exported = EdgeSharpness(picture, art.area);
    const double shown = EdgeSharpness(shot, {at.x, at.y, art.area.width * scale, art.area.height * scale});
    EXPECT_GE(shown, 0.65 * exported) << "edges step by " << shown << " a device pixel, the 1x picture's by "
                                     << exported << " a pixel; see " << shotFile;
}

class HiDpi : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(HiDpi, TheLauncherKeepsItsLogicalSizeAndTheTextAndArtworkAreCrisp) {
    const ScaleCase& c = GetParam();
    const int s = c.scale;
    demo_portal::PortalServer portal({e2e::DemoPortalRoot()});
    portal.Start();
    e2e::DisplaySession display(c.screen);
    e2e::ClientInstall install({.configLines = {"page=" + portal.Url("/login.html?game=varnholt")}});
    const e2e::Environment scaled = e2e::Environment::Empty().Set("GDK_SCALE", std::to_string(s));
    const auto launcher = e2e::LauncherWindow::Start(install, display, {}, &scaled);
    ASSERT_TRUE(launcher.has_value()) << install.Output();
    const e2e::WindowGeometry& geometry = launcher->Geometry();
    EXPECT_EQ(geometry.width, layout::kLauncherWidth * s);
    EXPECT_EQ(geometry.height, layout::kLauncherHeight * s);
    // A point of the launcher (logical pixels) on the screen.
    const auto onScreen = [&](layout::Point p) { return e2e::ScreenPoint{geometry.x + p.x * s, geometry.y + p.y * s}; };

    const e2e::SignInPage signIn(display, *launcher, s);
    const auto shotFile = e2e::ArtifactPath(std::string("HiDpi-") + c.name + "-launcher.png");
    ASSERT_TRUE(signIn.WaitUntilShown(shotFile, 60s)) << install.Output();
    const e2e::ScreenImage shot = e2e::ScreenImage::Load(shotFile);

    // The picture where it belongs, at its size: blocks of it keep their colour.
    const e2e::ScreenImage picture = e2e::ScreenImage::Load(e2e::ImagesDirectory() / "143.png");
    for (const e2e::PixelRect block : {e2e::PixelRect{150, 300, 24, 24}, e2e::PixelRect{700, 150, 24, 24}}) {
        const auto at = onScreen({block.x, block.y});
        const e2e::Rgb expected = picture.Average(block);
        const e2e::Rgb seen = shot.Average({at.x, at.y, block.width * s, block.height * s});
        EXPECT_TRUE(seen.Near(expected, 8)) << "block at " << block.x << "," << block.y << "; see " << shotFile;
    }
    if (s > 1) {
        // The shield's edges: filtered, not blocks of repeated pixels.
        const auto shield = onScreen({60, 20});
        EXPECT_GT(ShareOfSplitPairs(shot, {shield.x, shield.y, 120 * s, 120 * s}), 0.05) << "see " << shotFile;
    }
    // The crest of the picture, and the label of the 官网 button laid over it.
    const Artwork launcherArt[] = {
        {"the launcher's crest", "143.png", {90, 70, 90, 90}, [](const auto&) { return layout::Point{90, 70}; }},
        {"官网's label", "155.png", {24, 4, 90, 29}, [](const auto&) { return layout::Point{289 + 24, 45 + 4}; }},
    };
    for (const Artwork& art : launcherArt) ExpectDrawnAtTheScreensResolution(art, s, shot, geometry, shotFile);

    // The game window's caption: the title at (60, 15), white on the dark band.
    ASSERT_TRUE(signIn.Click(layout::kQuickEnterButton));
    const auto game = display.WaitForWindow("^Varnholt - ", 60s);
    ASSERT_TRUE(game.has_value()) << install.Output();
    const e2e::PixelRect title{60 * s, 13 * s, 150 * s, 16 * s};
    const auto captionFile = e2e::ArtifactPath(std::string("HiDpi-") + c.name + "-caption.png");
    int sharpest = 0;
    std::optional<e2e::WindowGeometry> window;
    const bool crisp = e2e::WaitUntil(
        [&] {
            window = display.Geometry(*game);
            if (!window || !display.Screenshot(captionFile)) return false;
            const e2e::ScreenImage caption = e2e::ScreenImage::Load(captionFile);
            sharpest = SharpestVerticalStep(caption, {window->x + title.x, window->y + title.y, title.width, title.height});
            return sharpest > 170;
        },
        60s, 500ms);
    EXPECT_TRUE(crisp) << "the title's sharpest step is " << sharpest << "; see " << captionFile;

    // The caption's icons: the window's small icon, and the minimise and close glyphs (the
    // normal frames of their strips) at their places from the right edge.
    const auto cornerOf = [](const e2e::CaptionButton& button, const e2e::WindowGeometry& logicalWindow) {
        const e2e::PixelRect place = button.InWindow(logicalWindow.width);
        return layout::Point{place.x, place.y};
    };
    const Artwork captionArt[] = {
        {"the small icon", "icon-7-16.png", {2, 2, 12, 8}, [](const auto&) { return layout::Point{15 + 2, 13 + 2}; }},
        {"the minimise glyph", "163.png", {0, 0, 20, 20},
         [&](const auto& w) { return cornerOf(e2e::caption::kMinimise, w); }},
        {"the close glyph", "161.png", {0, 0, 20, 20}, [&](const auto& w) { return cornerOf(e2e::caption::kClose, w); }},
    };
    const e2e::ScreenImage caption = e2e::ScreenImage::Load(captionFile);
    for (const Artwork& art : captionArt) ExpectDrawnAtTheScreensResolution(art, s, caption, *window, captionFile);
}

INSTANTIATE_TEST_SUITE_P(Scales, HiDpi,
                         ::testing::Values(ScaleCase{"Scale1", 1, {.width = 1920, .height = 1080}},
                                           ScaleCase{"Scale2", 2, {.width = 2560, .height = 1600}}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
