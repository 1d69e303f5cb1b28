/*
 * Tests the client's startup. InitInstance shows the launcher as a modal window, and in the cases
 * here a second, maximized game window runs only after the launcher ends with OK. Each test queues
 * scripts for the modal runs with Ui().ScriptModalRun, in the order the runs happen, then calls
 * InitInstance and checks the recorded runs and their results. Other tests cover a pending quit
 * request, reuse of the launcher object, the launcher's geometry and overlay, and its hit-test
 * regions.
 */
#include "HeadlessFixture.h"
#include "gamewnd/ChtmlbrowserDlg.h"

namespace {

using platform::DialogResult;
using platform::headless::HeadlessWindow;

// How the scripted launcher run ends. KeysOnly first checks that Escape and Enter, on the window
// and on its overlay, leave it open, then closes it as the window manager would.
enum class LauncherEnding { Ok, WindowManagerClose, QuitRequest, KeysOnly };

struct SequenceCase {
    const char* name;
    LauncherEnding ending;
    platform::DialogResult expectedLauncherResult;
    bool gameWindowRuns;
    // Prints only the name, so each generated test is labelled by its case.
    friend void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }
};

class StartupSequenceTest : public HeadlessFixture, public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(StartupSequenceTest, LauncherResultDecidesTheGameWindow) {
    COrvexClientApp app;
    // Queued first, so this script plays the launcher's modal run.
    Ui().ScriptModalRun([&](HeadlessWindow& launcher) {
        EXPECT_EQ(launcher.GetTitle(), "Varnholt");
        switch (GetParam().ending) {
            case LauncherEnding::Ok: app.LauncherInstance()->OnOK(); break;
            case LauncherEnding::WindowManagerClose: launcher.Events().OnCloseRequested(); break;
            case LauncherEnding::QuitRequest: backend.Ui().RequestQuit(); break;
            case LauncherEnding::KeysOnly:
                launcher.PressKey(platform::Key::Escape);
                launcher.PressKey(platform::Key::Enter);
                launcher.Overlay()->PressKey(platform::Key::Escape);
                launcher.Overlay()->PressKey(platform::Key::Enter);
                EXPECT_FALSE(launcher.IsDestroyed());
                launcher.Events().OnCloseRequested();
                break;
        }
    });
    bool gameWindowRan = false;
    if (GetParam().gameWindowRuns) {
        // Queued second, and only when expected, so it plays the game window's run.
        Ui().ScriptModalRun([&](HeadlessWindow& gameWindow) {
            gameWindowRan = true;
            EXPECT_TRUE(gameWindow.IsMaximized());
            EXPECT_EQ(app.LauncherInstance(), nullptr) << "the launcher instance is cleared after OK";
            gameWindow.Events().OnCloseRequested();
        });
    }

    // All scripted modal runs finish inside this call, and it returns false in every case.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(gameWindowRan, GetParam().gameWindowRuns);
    // ASSERT rather than EXPECT, so the index on the next line is never past the end.
    ASSERT_EQ(Ui().ModalRuns().size(), GetParam().gameWindowRuns ? 2u : 1u);
    EXPECT_EQ(Ui().ModalResults()[0], GetParam().expectedLauncherResult);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, StartupSequenceTest,
    ::testing::Values(SequenceCase{"ok_opens_the_game_window", LauncherEnding::Ok, DialogResult::Ok, true},
                      SequenceCase{"window_manager_close_exits", LauncherEnding::WindowManagerClose, DialogResult::Cancel, false},
                      SequenceCase{"quit_request_exits", LauncherEnding::QuitRequest, DialogResult::Quit, false},
                      SequenceCase{"escape_and_enter_never_end_it", LauncherEnding::KeysOnly, DialogResult::Cancel, false}),
    CaseName());

class Startup : public HeadlessFixture {};

// A quit request made during the launcher also ends a later DoModal at once: it returns Quit, no
// window is created, and no second modal run is recorded.
TEST_F(Startup, AfterAQuitRequestNoModalWindowRuns) {
    COrvexClientApp app;
    Ui().ScriptModalRun([&](HeadlessWindow&) { backend.Ui().RequestQuit(); });
    app.InitInstance();
    ChtmlbrowserDlg gameWindow;
    EXPECT_EQ(gameWindow.DoModal(), platform::DialogResult::Quit);
    EXPECT_EQ(gameWindow.GetWindow(), nullptr) << "no window is even created";
    EXPECT_EQ(Ui().ModalRuns().size(), 1u);
}

// After a Cancel ending the launcher object survives, and a second InitInstance reuses that same
// object.
TEST_F(Startup, OneLauncherObjectPerProcess) {
    COrvexClientApp app;
    Ui().ScriptModalRun([&](HeadlessWindow& launcher) { launcher.Events().OnCloseRequested(); });
    app.InitInstance();
    const COrvexClientDlg* first = app.LauncherInstance();
    ASSERT_NE(first, nullptr);
    Ui().ScriptModalRun([&](HeadlessWindow& launcher) { launcher.Events().OnCloseRequested(); });
    app.InitInstance();
    EXPECT_EQ(app.LauncherInstance(), first);
}

TEST_F(Startup, LauncherShowsItsPictureCentredWithThePanelOverIt) {
    COrvexClientApp app;
    Ui().ScriptModalRun([&](HeadlessWindow& launcher) {
        ASSERT_TRUE(launcher.LayeredPicture().has_value());
        // 452 = (1920 - 1016) / 2 and 200 = (1080 - 680) / 2, which centres a 1016 by 680 window
        // in a 1920 by 1080 area.
        EXPECT_EQ(launcher.GetWindowRect(), (platform::Rect{452, 200, 452 + 1016, 200 + 680}));
        ASSERT_NE(launcher.Overlay(), nullptr);
        EXPECT_EQ(launcher.Overlay()->GetWindowRect(), launcher.GetWindowRect());
        // The overlay must follow the launcher when it is dragged, not only when it is first
        // placed.
        launcher.DragTo({10, 20});
        EXPECT_EQ(launcher.Overlay()->GetWindowRect(), launcher.GetWindowRect());
        // A point near the top middle acts as the caption, which lets the window be dragged.
        EXPECT_EQ(launcher.Events().OnHitTest({500, 5}), platform::HitTestCode::Caption);
        launcher.Events().OnCloseRequested();
    });
    app.InitInstance();
}

// The invisible caption keeps its close button: the plaque in the artwork's top right
// corner; every other point of the launcher moves it.
TEST_F(Startup, TheLauncherCornerPlaqueIsTheCaptionsCloseSpot) {
    using platform::HitTestCode;
    // OnHitTest is called directly, so no modal run is scripted.
    COrvexClientDlg launcher;
    struct Case {
        platform::Point point;
        HitTestCode code;
    };
    // Points on and just outside the close spot's edges: x from 980 to 1003 and y from 17 to 44
    // give CloseButton, while 979, 1004, 16 and 45 give Caption.
    const Case cases[] = {
        {{980, 17}, HitTestCode::CloseButton},  {{1003, 44}, HitTestCode::CloseButton},
        {{992, 30}, HitTestCode::CloseButton},  {{979, 30}, HitTestCode::Caption},
        {{1004, 30}, HitTestCode::Caption},     {{992, 16}, HitTestCode::Caption},
        {{992, 45}, HitTestCode::Caption},      {{964, 67}, HitTestCode::Caption},
        {{500, 300}, HitTestCode::Caption},
    };
    for (const Case& c : cases) {
        // The point is streamed so that a failure names its case.
        EXPECT_EQ(launcher.OnHitTest(c.point), c.code) << c.point.x << "," << c.point.y;
    }
}

}  // namespace
