// The launcher and the game window's painted frame at device scales 1 and 2 (GDK_SCALE):
// the launcher keeps its logical size with its picture scaled smoothly, and the caption's
// text is drawn at the screen's own resolution, as crisp as the page beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Artifacts.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "FrameActions.h"
#include "PortalServer.h"
#include "ScreenImage.h"
#include "ScreenLayout.h"

using namespace std::chrono_literals;
namespace layout = e2e::layout;

namespace {

struct ScaleCase {
    const char* name;
    int scale;
    int screenWidth;
    int screenHeight;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

bool IsSignInGold(const e2e::Rgb& c) { return c.r > 170 && c.g > 120 && c.b < 130; }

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

class HiDpi : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(HiDpi, LauncherKeepsItsLogicalSizeAndTheCaptionTextIsCrisp) {
    const ScaleCase& c = GetParam();
    const int s = c.scale;
    demo_portal::PortalServer portal({e2e::DemoPortalRoot()});
    portal.Start();
    e2e::DisplaySession display({.width = c.screenWidth, .height = c.screenHeight});
    e2e::ClientInstall install({.configLines = {"page=" + portal.Url("/login.html?game=varnholt")}});
    const e2e::Environment scaled = e2e::Environment::Empty().Set("GDK_SCALE", std::to_string(s));
    install.Start(display, {}, &scaled);
    const auto launcher = display.WaitForWindow("^Varnholt$", 60s);
    ASSERT_TRUE(launcher.has_value()) << install.Output();
    const auto geometry = display.Geometry(*launcher);
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->width, layout::kLauncherWidth * s);
    EXPECT_EQ(geometry->height, layout::kLauncherHeight * s);
    // A point of the launcher (logical pixels) on the screen.
    const auto onScreen = [&](layout::Point p) { return e2e::ScreenPoint{geometry->x + p.x * s, geometry->y + p.y * s}; };

    const auto login = onScreen(layout::OnScreen({0, 0}, {layout::kLoginButton.x - 60, layout::kLoginButton.y - 8}));
    const auto shotFile = e2e::ArtifactPath(std::string("HiDpi-") + c.name + "-launcher.png");
    const auto shot = display.WaitForPixel(login.x, login.y, IsSignInGold, shotFile, 60s);
    ASSERT_TRUE(shot && IsSignInGold(shot->Pixel(login.x, login.y))) << "no sign-in page; " << install.Output();

    // The picture where it belongs, at its size: blocks of it keep their colour.
    const e2e::ScreenImage picture = e2e::ScreenImage::Load(e2e::ImagesDirectory() / "143.png");
    for (const e2e::PixelRect block : {e2e::PixelRect{150, 300, 24, 24}, e2e::PixelRect{700, 150, 24, 24}}) {
        const auto at = onScreen({block.x, block.y});
        const e2e::Rgb expected = picture.Average(block);
        const e2e::Rgb seen = shot->Average({at.x, at.y, block.width * s, block.height * s});
        EXPECT_TRUE(seen.Near(expected, 8)) << "block at " << block.x << "," << block.y << "; see " << shotFile;
    }
    if (s > 1) {
        // The shield's edges: filtered, not blocks of repeated pixels.
        const auto shield = onScreen({60, 20});
        EXPECT_GT(ShareOfSplitPairs(*shot, {shield.x, shield.y, 120 * s, 120 * s}), 0.05) << "see " << shotFile;
    }

    // The game window's caption: the title at (60, 15), white on the dark band.
    e2e::FrameActions actions(display);
    const auto quick = onScreen(layout::OnScreen({0, 0}, layout::kQuickEnterButton));
    ASSERT_TRUE(actions.MovePointer(quick) && actions.Click());
    const auto game = display.WaitForWindow("^Varnholt - ", 60s);
    ASSERT_TRUE(game.has_value()) << install.Output();
    const e2e::PixelRect title{60 * s, 13 * s, 150 * s, 16 * s};
    const auto captionFile = e2e::ArtifactPath(std::string("HiDpi-") + c.name + "-caption.png");
    int sharpest = 0;
    const bool crisp = e2e::WaitUntil(
        [&] {
            const auto window = display.Geometry(*game);
            if (!window || !display.Screenshot(captionFile)) return false;
            const e2e::ScreenImage caption = e2e::ScreenImage::Load(captionFile);
            sharpest = SharpestVerticalStep(caption, {window->x + title.x, window->y + title.y, title.width, title.height});
            return sharpest > 170;
        },
        60s, 500ms);
    EXPECT_TRUE(crisp) << "the title's sharpest step is " << sharpest << "; see " << captionFile;
}

INSTANTIATE_TEST_SUITE_P(Scales, HiDpi,
                         ::testing::Values(ScaleCase{"Scale1", 1, 1920, 1080}, ScaleCase{"Scale2", 2, 2560, 1600}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
