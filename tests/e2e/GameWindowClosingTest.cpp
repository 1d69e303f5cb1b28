// Closing the game window: the question first, then a restart of the client without
// arguments, by alt+F4 or the close button, with and without a desktop session's bus.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "ChildProcess.h"
#include "GameWindowFixture.h"

using namespace game_window_test;

namespace {

// Ways to ask the game window to close, on a bare display or in a desktop session whose
// bus makes the client the one instance: its successor must not find it still there.
enum class CloseBy { AltF4, CloseButton };
struct ClosingCase {
    const char* name;
    CloseBy way;
    bool sessionBus;
};

void PrintTo(const ClosingCase& c, std::ostream* out) { *out << c.name; }

class GameWindowClosing : public GameWindow, public ::testing::WithParamInterface<ClosingCase> {
protected:
    void SetUp() override {
        GameWindow::SetUp();
        if (GetParam().sessionBus) bus = std::make_unique<e2e::SessionBus>();
    }

    void SendClose() {
        if (GetParam().way == CloseBy::AltF4) {
            ASSERT_TRUE(display.CloseWithWindowManager(game));
        } else {
            ClickCaptionButton(caption::kClose);
        }
    }

    // Asks to close until the question is up: a loaded machine now and then loses the
    // keys or the click on the way (the window manager never sees them), which is no
    // fault of the client's; a question that never comes after several asks is one.
    void AskToClose() {
        const auto deadline = Clock::now() + 60s;
        do {
            SendClose();
            if (display.WaitForWindow("^关闭提示$", 15s)) return;
            std::fprintf(stderr, "no close question yet; asking again\n");
        } while (Clock::now() < deadline);
    }
};

TEST_P(GameWindowClosing, AsksFirstAndAYesRestartsTheClientWithoutArguments) {
    EnterGame();
    ASSERT_TRUE(WaitForPageReport(1).has_value()) << Diagnostics();
    ASSERT_TRUE(WaitForTitle(kGameTitle));

    // "No": nothing changes.
    AskToClose();
    ASSERT_TRUE(Answer("关闭提示", "alt+n")) << "no close question; " << Diagnostics();
    // What is checked is an absence (no close, no restart), so time is the condition: a "No"
    // taken for "Yes" ends the window and starts the successor well within a second.
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(GameWindowShown());
    EXPECT_EQ(display.WindowName(game), kGameTitle);
    EXPECT_TRUE(install->Running());
    EXPECT_TRUE(install->OtherInstances().empty());
    EXPECT_TRUE(display.Windows(e2e::LauncherWindow::kNamePattern).empty());

    // "Yes": this process ends well and a fresh one shows the launcher again.
    AskToClose();
    ASSERT_TRUE(Answer("关闭提示", "alt+y")) << Diagnostics();
    const auto status = install->WaitForExit(30s);
    ASSERT_TRUE(status.has_value()) << Diagnostics();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << Diagnostics();

    // The new instance runs in a session of its own, out of reach of the install's
    // clean-up: each one found is ended by the test.
    const auto restarted = install->GuardOtherInstances(30s);
    ASSERT_EQ(restarted.size(), 1u) << "not exactly one new instance; " << Diagnostics();
    const pid_t pid = restarted.front()->Pid();
    const auto executable = std::filesystem::weakly_canonical(install->Executable()).string();
    EXPECT_EQ(e2e::ProcessArguments(pid), std::vector<std::string>{executable});

    const auto restartedLauncher = e2e::LauncherWindow::WaitFor(display);
    ASSERT_TRUE(restartedLauncher.has_value()) << "no launcher after the restart; " << Diagnostics();
    EXPECT_EQ(display.WindowPid(restartedLauncher->Id()), pid);
    EXPECT_EQ(install->OtherInstances(), std::vector<pid_t>{pid});
    // The new launcher shows the sign-in page again (from the cache, so no request needed).
    // A fresh process's first paint of the demo sign-in page takes seconds on a loaded machine.
    const e2e::SignInPage signIn(display, *restartedLauncher);
    EXPECT_TRUE(signIn.WaitUntilShown(e2e::ArtifactPath(Name() + ".png"), 90s));
}

INSTANTIATE_TEST_SUITE_P(GameWindow, GameWindowClosing,
                         ::testing::Values(ClosingCase{"AltF4", CloseBy::AltF4, false},
                                           ClosingCase{"CloseButton", CloseBy::CloseButton, false},
                                           ClosingCase{"CloseButtonInADesktopSession", CloseBy::CloseButton, true}),
                         [](const auto& test) { return std::string(test.param.name); });


}  // namespace
