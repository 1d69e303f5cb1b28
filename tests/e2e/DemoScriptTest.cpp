// The README's demo as it runs on a box without a display: scripts/run-demo.sh starts its own
// Xvfb, window manager, bus and portal, signs in and keeps a screenshot of the game window.
// Its copy of the client has its catalogues where an installation keeps them, so under
// LANG=C.UTF-8 the caption over the Chinese game speaks Chinese: 官网 刷新 清理 充值, each
// button as wide as its face, where English words would make the buttons wider.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Artifacts.h"
#include "CaptionButton.h"
#include "ChildProcess.h"
#include "FrameActions.h"
#include "OutputFile.h"
#include "ScreenImage.h"
#include "SessionProcesses.h"
#include "TempDirectory.h"

using namespace std::chrono_literals;

namespace {

// The caption's text buttons drawn over the normal face at their Chinese places, 40 pixels
// wide with 5 pixels of the caption between them. Each English word takes a wider face,
// which puts every one of them elsewhere: faces then cover the gaps (measured: the gaps
// differ from the caption by 33 to 52 per channel, the rims from the face by 6 to 12; in
// Chinese 0 and 1.7).
constexpr double kFaceTolerance = 8.0;
constexpr double kCaptionTolerance = 4.0;
constexpr int kGap = 5;
constexpr int kClearOfButtons = 300;  // this far left of the window's right edge: the caption alone
constexpr e2e::CaptionButton kTextButtons[] = {e2e::caption::kHome, e2e::caption::kReload,
                                               e2e::caption::kClearCache, e2e::caption::kCharge};

// Mean difference per channel between the columns and the caption's column clear of the
// buttons, row by row.
double DistanceFromCaption(const e2e::ScreenImage& image, const e2e::PixelRect& columns) {
    const int clear = image.Width() - kClearOfButtons;
    double sum = 0.0;
    for (int y = columns.y; y < columns.y + columns.height; ++y) {
        const e2e::Rgb want = image.Pixel(clear, y);
        for (int x = columns.x; x < columns.x + columns.width; ++x) {
            const e2e::Rgb got = image.Pixel(x, y);
            sum += (std::abs(want.r - got.r) + std::abs(want.g - got.g) + std::abs(want.b - got.b)) / 3.0;
        }
    }
    return sum / (columns.width * columns.height);
}

TEST(DemoScript, TheGameWindowsScreenshotShowsTheChineseCaption) {
#if !defined(VARNHOLT_E2E_DEMO_SCRIPT) || !defined(VARNHOLT_E2E_DEMO_BUILD)
    GTEST_SKIP() << "this tree builds no client or no demo portal for the demo to run";
#else
    const e2e::TempDirectory scratch("varnholt-demo");
    const std::filesystem::path output = scratch.MakeDirectory("demo-run");
    const std::string session = e2e::NewSessionId("demo");
    // A box without a display or a session bus, in the locale the README's demo meets there.
    // No bus address at all, so that the script starts a bus of its own as it does there.
    e2e::Environment environment = e2e::IsolatedEnvironment();
    environment.Unset("DBUS_SESSION_BUS_ADDRESS");
    environment.Set("HOME", scratch.MakeDirectory("home").string())
        .Set("XDG_RUNTIME_DIR", scratch.MakeDirectory("runtime").string())
        .Set(e2e::kSessionVariable, session);
    std::filesystem::permissions(scratch.Path() / "runtime", std::filesystem::perms::owner_all);

    std::optional<e2e::ExitStatus> status;
    {
        e2e::ChildProcess::Options options;
        options.argv = {VARNHOLT_E2E_DEMO_SCRIPT, "--built", VARNHOLT_E2E_DEMO_BUILD, "--output", output.string()};
        options.environment = environment;
        options.outputFile = scratch.Path() / "demo.log";
        e2e::ChildProcess demo(options);
        status = demo.Wait(180s);
    }
    e2e::ExpectNoLeftoverProcesses(session, "the demo");
    const std::string log = e2e::OutputFile(scratch.Path() / "demo.log").Text();
    ASSERT_TRUE(status.has_value() && status->Succeeded())
        << (status ? status->Describe() : "did not end within 180 s") << "\n" << log;

    const std::filesystem::path shot = output / "game.png";
    std::error_code ignored;
    std::filesystem::copy_file(shot, e2e::ArtifactPath(e2e::CurrentTestName() + "-game.png"),
                               std::filesystem::copy_options::overwrite_existing, ignored);
    const e2e::ScreenImage image = e2e::ScreenImage::Load(shot);
    // The game window is maximised on the demo's only screen.
    const e2e::ScreenArea screen{{0, 0, image.Width(), image.Height()}, image};
    const e2e::WindowGeometry window{0, 0, image.Width(), image.Height()};
    const e2e::ButtonStrip face = e2e::ButtonStrip::Load(kTextButtons[0].strip);
    for (const e2e::CaptionButton& button : kTextButtons) {
        const e2e::PixelRect rect = button.OnScreen(window);
        // The word covers the middle of the face; its 3-pixel rim shows the frame.
        const std::vector<double> distances =
            face.Distances(screen, rect, e2e::PixelRect{3, 3, rect.width - 6, rect.height - 6});
        EXPECT_LT(distances.front(), kFaceTolerance)
            << button.name << " has no face where its Chinese word puts it (" << e2e::DescribeDistances(distances)
            << "); see " << e2e::ArtifactPath(e2e::CurrentTestName() + "-game.png");
        const double gap = DistanceFromCaption(image, {rect.x - kGap, rect.y, kGap, rect.height});
        EXPECT_LT(gap, kCaptionTolerance) << "a face covers the caption left of " << button.name << " (" << gap
                                          << " from the caption)";
    }
    // Laid out as an installation, with everything the product has: no warning of a part left out.
    EXPECT_EQ(e2e::OutputFile(output / "client.log").Text().find("no sound plugin"), std::string::npos);
    if (HasFailure()) ADD_FAILURE() << "the client's output:\n" << e2e::OutputFile(output / "client.log").Text();
#endif
}

}  // namespace
