// The launcher where things go wrong or get odd: a sign-in page that is slow or out of reach,
// a report that never returns, and the launcher's picture with its see-through corners. The
// hand-off to the external game client is in ExternalGameClientTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "DisplayProgram.h"
#include "LauncherEdgeCasesFixture.h"
#include "TempDirectory.h"
#include "WindowManagerClose.h"

using namespace launcher_edge_cases;

namespace {

// A bare window of one colour filling the screen, behind the launcher, reporting the clicks
// that reach it.
class Backdrop : public e2e::ProbeWindow {
public:
    static constexpr e2e::Rgb kColor{0x20, 0xc0, 0x40};

    Backdrop(const e2e::DisplaySession& display, const e2e::TempDirectory& scratch)
        : ProbeWindow(display,
                      {"--title", "Backdrop", "--size", std::to_string(display.Width()) + "x" + std::to_string(display.Height()),
                       "--undecorated", "--color", kColor.Hex()},
                      scratch.Path() / "backdrop.log") {}

    std::optional<std::string> WaitForLineStarting(const std::string& prefix, std::chrono::milliseconds timeout) const {
        return Output().WaitForLine([&](const std::string& line) { return line.rfind(prefix, 0) == 0; }, timeout);
    }
};

// A portal that does not answer: the panel, which the artwork leaves black, says that the
// sign-in page is on its way.
TEST_F(LauncherEdgeCases, WhileTheSignInPageLoadsThePanelShowsThatItIsComing) {
    StartClient({"page=" + portal.Url("/hang?page=sign-in")});
    ASSERT_TRUE(portal.WaitForRequest("/hang", 30s).has_value()) << install->Output();
    const auto centre = launcher.PageOnScreen({layout::kLauncherWebViewWidth / 2, layout::kLauncherWebViewHeight / 2});
    const e2e::PixelRect middle{centre.x - 60, centre.y - 40, 120, 80};
    const auto shot = e2e::ArtifactPath(Name() + ".png");
    int gold = 0;
    display.WaitForScreen(
        [&](const e2e::ScreenImage& screen) {
            gold = screen.CountMatching(middle, e2e::IsLauncherGold);
            return gold >= 20;
        },
        shot, 30s);
    EXPECT_GE(gold, 20) << "no loading indication in the middle of the panel, see " << shot;
    EXPECT_TRUE(install->Running());
}

TEST_F(LauncherEdgeCases, AReportThatNeverGetsAnAnswerDoesNotHoldTheLauncherBack) {
    const auto started = std::chrono::system_clock::now();
    Install({SignInPageSetting(), "platform=baidu", "success=" + portal.Url("/hang?x=1")});
    const std::string original = install->ReadConfig();
    StartInstalled();

    // The report went out, and the sign-in page was asked for while the report still
    // waited for its answer: nothing held the launcher back for it. (How long the page then
    // takes to paint is the machine's business, so it is not timed against the report.)
    const auto report = portal.WaitForRequest("/hang", 30s);
    ASSERT_TRUE(report.has_value()) << install->Output();
    EXPECT_EQ(report->QueryValue("x"), "1");
    const auto page = portal.WaitForRequest("/login.html", 30s);
    ASSERT_TRUE(page.has_value()) << install->Output();
    EXPECT_LT(page->time - report->time, 9s) << "the sign-in page waited for the report's time limit";
    ASSERT_TRUE(WaitForSignInPainted()) << "see " << e2e::ArtifactPath(Name() + "-signin.png");
    const auto painted = std::chrono::system_clock::now();

    // Marked as made once it had left, long before its time limit.
    // When it was written is the file's own time: the wait for the paint above may have
    // outlasted it on a loaded machine.
    ASSERT_TRUE(install->WaitForConfigEnding("\r\nfirstopen=false", 30s)) << install->ReadConfig();
    const auto marked = std::chrono::file_clock::to_sys(std::filesystem::last_write_time(install->ConfigFile()));
    EXPECT_EQ(install->ReadConfig(), original + "\r\nfirstopen=false");
    EXPECT_LT(marked - report->time, 5s) << "the mark waited for the report's answer";
    RecordProperty("sign_in_painted_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(painted - started).count()));

    // The launcher still works as ever.
    EXPECT_TRUE(install->Running());
    const auto status = install->CloseAndWaitForExit(display, launcher.Id(), 60s);
    ASSERT_TRUE(status.has_value()) << install->Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << install->Output();
    EXPECT_EQ(portal.CountRequests("/hang"), 1u);
}

// A portal out of reach: the panel shows the styled error page in place of the sign-in
// page, and the log says which address failed and why, without its query.
TEST_F(LauncherEdgeCases, ASignInPageOutOfReachShowsTheErrorPageAndAWarning) {
    // Nothing listens on that port (a port the engine does not refuse outright).
    StartClient({"page=http://127.0.0.1:59999/login.html?token=s3cret"});
    const auto errorPageBackground = [](const e2e::Rgb& c) { return c.Near({20, 17, 15}, 4); };
    ASSERT_TRUE(WaitForPagePixel({10, 10}, errorPageBackground, Name() + "-unreachable.png")) << install->Output();
    const std::string output = install->Output();
    EXPECT_NE(output.find("the sign-in page could not be loaded: http://127.0.0.1:59999/login.html ("), std::string::npos)
        << output;
    EXPECT_EQ(output.find("s3cret"), std::string::npos) << output;
}

TEST_F(LauncherEdgeCases, ClosingWhileTheReportHangsEndsAtOnceAndTheReportCounts) {
    StartClient({SignInPageSetting(), "platform=baidu", "success=" + portal.Url("/hang?x=2")});
    ASSERT_TRUE(portal.WaitForRequest("/hang", 30s).has_value()) << Diagnostics();
    ASSERT_TRUE(WaitForSignInPainted()) << "see " << e2e::ArtifactPath(Name() + "-signin.png");
    // Well within the report's own time limit (10 s): nobody waits for it on the way out.
    // An ask that got lost is asked again, so the time counts from the last one.
    auto closed = Clock::now();
    ASSERT_TRUE(e2e::CloseWithWindowManagerUntil(
        display, launcher.Id(),
        [&](std::chrono::milliseconds wait) {
            closed = Clock::now();
            return install->WaitForExit(wait).has_value() || display.WaitForWindowGone(launcher.Id(), 0ms);
        },
        60s));
    const auto status = install->WaitForExit(5s);
    ASSERT_TRUE(status.has_value()) << Diagnostics();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << install->Output();
    EXPECT_LT(Clock::now() - closed, 5s);
    // The report had left: it counts, though its answer never came.
    EXPECT_TRUE(install->ReadConfig().ends_with("\r\nfirstopen=false")) << install->ReadConfig();
}


TEST_F(LauncherEdgeCases, ShowsItsPictureAndLetsItsTransparentPartsThrough) {
    e2e::TempDirectory scratch("varnholt-backdrop");
    Backdrop backdrop(display, scratch);
    const auto ready = backdrop.WaitForLineStarting("ready ", 30s);
    ASSERT_TRUE(ready.has_value()) << "the backdrop did not come up";
    int backdropX = 0;
    int backdropY = 0;
    ASSERT_EQ(std::sscanf(ready->c_str(), "ready %d %d", &backdropX, &backdropY), 2) << *ready;

    StartClient({SignInPageSetting()});
    ASSERT_TRUE(WaitForSignInPainted()) << "see " << e2e::ArtifactPath(Name() + "-signin.png");
    const auto shot = e2e::ArtifactPath(Name() + ".png");
    ASSERT_TRUE(display.Screenshot(shot));
    const auto screen = e2e::ScreenImage::Load(shot);
    const auto picture = e2e::ScreenImage::Load(e2e::DemoPortalRoot().parent_path().parent_path() / "images" / "143.png");
    ASSERT_EQ(picture.Width(), layout::kLauncherWidth);

    // Where no control covers the artwork, the screen shows the picture itself, pixel for pixel.
    struct Spot {
        const char* what;
        int x;
        int y;
    };
    for (const Spot spot : {Spot{"moon", 145, 310}, Spot{"title lettering", 45, 195}, Spot{"shield", 128, 100},
                            Spot{"mountains", 450, 180}, Spot{"sky", 650, 150}, Spot{"frame", 990, 150},
                            Spot{"town", 120, 500}}) {
        const e2e::PixelRect inPicture{spot.x - 2, spot.y - 2, 5, 5};
        const auto centre = launcher.OnScreen({spot.x, spot.y});
        const e2e::PixelRect onScreen{centre.x - 2, centre.y - 2, 5, 5};
        const e2e::Rgb expected = picture.Average(inPicture);
        const e2e::Rgb shown = screen.Average(onScreen);
        EXPECT_TRUE(shown.Near(expected, 10)) << spot.what << ": " << shown.Hex() << ", picture " << expected.Hex()
                                              << ", see " << shot;
        EXPECT_FALSE(shown.Near(Backdrop::kColor, 40)) << spot.what;
    }
    // Its fully transparent parts show what lies below.
    for (const layout::Point corner : {layout::Point{3, 3}, layout::Point{1012, 3}, layout::Point{3, 676},
                                       layout::Point{1012, 676}, layout::Point{500, 5}, layout::Point{20, 400}}) {
        const auto at = launcher.OnScreen(corner);
        const e2e::Rgb shown = screen.Pixel(at.x, at.y);
        EXPECT_TRUE(shown.Near(Backdrop::kColor, 8))
            << "launcher (" << corner.x << "," << corner.y << ") shows " << shown.Hex() << ", see " << shot;
    }

    // Clicks go the same way: one on the artwork stays with the launcher, one on a
    // transparent corner reaches the window below.
    ASSERT_TRUE(display.ClickAt(launcher.OnScreen({145, 310})));
    const auto onCorner = launcher.OnScreen({3, 3});
    ASSERT_TRUE(display.ClickAt(onCorner));
    const std::string expectedClick =
        "click " + std::to_string(onCorner.x - backdropX) + " " + std::to_string(onCorner.y - backdropY) + " 1";
    const auto click = backdrop.WaitForLineStarting("click ", 10s);
    ASSERT_TRUE(click.has_value()) << "the click on the transparent corner did not go through";
    EXPECT_EQ(*click, expectedClick);
    // What is checked is an absence (the click on the artwork never reaches the window below),
    // so time is the condition: a stray click arrives within a few milliseconds of the one seen.
    std::this_thread::sleep_for(300ms);
    std::vector<std::string> clicks;
    for (const auto& line : backdrop.Output().Lines()) {
        if (line.rfind("click ", 0) == 0) clicks.push_back(line);
    }
    EXPECT_EQ(clicks, std::vector<std::string>{expectedClick});
    const auto geometry = display.Geometry(launcher.Id());
    ASSERT_TRUE(geometry.has_value());
    EXPECT_EQ(geometry->x, launcher.TopLeft().x);
    EXPECT_EQ(geometry->y, launcher.TopLeft().y);
    EXPECT_TRUE(install->Running());
}

}  // namespace
