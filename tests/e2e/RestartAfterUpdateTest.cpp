// An update replaces (or an uninstall removes) the installed client while the game runs;
// closing the game window then restarts the file now at the installed path, or the running
// image when there is none, and either finds its settings beside it like the first did.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "Artifacts.h"
#include "ChildProcess.h"
#include "ClientFixture.h"
#include "FrameActions.h"
#include "ScreenLayout.h"
#include "WindowManagerClose.h"

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;

// What happens to the installed file while the game runs.
enum class FileChange { ReplacedByUpdate, Removed };

void PrintTo(FileChange change, std::ostream* out) {
    *out << (change == FileChange::ReplacedByUpdate ? "replaced by an update" : "removed");
}

class RestartAfterUpdate : public e2e::ClientFixture, public ::testing::WithParamInterface<FileChange> {
protected:
    // The sign-in page has painted in this launcher window.
    ::testing::AssertionResult SignInShown(e2e::WindowId window, const std::string& artifact) const {
        const auto found = e2e::LauncherWindow::Measure(display, window);
        if (!found) return ::testing::AssertionFailure() << "the launcher window went";
        return e2e::SignInPage(display, *found).WaitUntilShown(e2e::ArtifactPath(artifact));
    }

    // An updater writes the new build beside the old one and renames it over, so the running
    // process keeps a file that no longer has a name.
    void ChangeInstalledExecutable() const {
        if (GetParam() == FileChange::Removed) {
            std::filesystem::remove(install->Executable());
            return;
        }
        const auto update = install->AppDirectory() / "orvex-client.update";
        std::filesystem::copy_file(install->Executable(), update);
        std::filesystem::permissions(update, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                                 std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                                 std::filesystem::perms::others_exec);
        std::filesystem::rename(update, install->Executable());
    }

    // Instances of the client from this install besides the first, whether they run the
    // updated file or the replaced one. A short-lived fork of an instance is no instance.
    std::vector<pid_t> OtherInstances() const {
        const std::string installed = std::filesystem::weakly_canonical(install->Executable()).string();
        const auto fromInstall = [&](pid_t pid) { return e2e::ProcessExecutable(pid).string().rfind(installed, 0) == 0; };
        std::vector<pid_t> found;
        for (const auto& process : e2e::ListProcesses()) {
            if (process.pid != install->Pid() && fromInstall(process.pid) && !fromInstall(process.parent)) {
                found.push_back(process.pid);
            }
        }
        return found;
    }
};

TEST_P(RestartAfterUpdate, TheInstalledPathStartsWithTheSameSettings) {
    // Without its settings file a client would show the built-in, unreachable start page.
    ASSERT_NO_FATAL_FAILURE(StartClient({SignInPageSetting()}));
    ASSERT_TRUE(SignIn().WaitUntilShown(e2e::ArtifactPath(e2e::CurrentTestName() + "-first.png"))) << Diagnostics();
    ASSERT_TRUE(SignIn().Click(e2e::layout::kQuickEnterButton));
    const auto game = display.WaitForWindow("^Varnholt - ", 60s);
    ASSERT_TRUE(game.has_value()) << Diagnostics();

    ChangeInstalledExecutable();

    const auto question = e2e::CloseUntilWindowShows(display, *game, "^关闭提示$", 60s);
    ASSERT_TRUE(question.has_value()) << Diagnostics();
    ASSERT_TRUE(display.Activate(*question) && display.Key("alt+y"));
    const auto status = install->WaitForExit(30s);
    ASSERT_TRUE(status.has_value()) << Diagnostics();
    // A sanitized client that found a fault on the way out ends with a failure status.
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << Diagnostics();

    // The new instance runs in a session of its own: the test ends it.
    std::vector<std::unique_ptr<e2e::ProcessGuard>> restarted;
    const auto deadline = Clock::now() + 30s;
    while (restarted.empty() && Clock::now() < deadline) {
        for (const pid_t pid : OtherInstances()) restarted.push_back(std::make_unique<e2e::ProcessGuard>(pid));
        if (restarted.empty()) std::this_thread::sleep_for(100ms);  // polling pace of a condition wait
    }
    ASSERT_EQ(restarted.size(), 1u) << "not exactly one new instance; " << Diagnostics();
    const pid_t pid = restarted.front()->Pid();
    const auto installed = std::filesystem::weakly_canonical(install->Executable());
    // Found as it starts: the old image forks, and the child becomes the new instance at its
    // exec, when its file and arguments change (read in between, they are the old image's, or
    // empty). So the test waits for what it looks for rather than reading it once.
    const std::string expectedFile = GetParam() == FileChange::ReplacedByUpdate
                                         ? installed.string()            // the updated file, not the replaced one
                                         : installed.string() + " (deleted)";  // the running image
    const std::vector<std::string> expectedArguments{installed.string()};
    EXPECT_TRUE(e2e::WaitUntil(
        [&] { return e2e::ProcessExecutable(pid).string() == expectedFile && e2e::ProcessArguments(pid) == expectedArguments; },
        30s))
        << "runs " << e2e::ProcessExecutable(pid) << " with " << ::testing::PrintToString(e2e::ProcessArguments(pid))
        << ", not " << expectedFile;

    std::optional<e2e::WindowId> newLauncher;
    e2e::WaitUntil(
        [&] {
            const auto windows = display.ProcessWindows(pid, e2e::LauncherWindow::kNamePattern);
            if (!windows.empty()) newLauncher = windows.back();
            return newLauncher.has_value();
        },
        60s);
    ASSERT_TRUE(newLauncher.has_value()) << "no launcher after the restart; " << Diagnostics();
    EXPECT_TRUE(SignInShown(*newLauncher, e2e::CurrentTestName() + "-restarted.png"))
        << "the configured sign-in page; see " << e2e::ArtifactPath(e2e::CurrentTestName() + "-restarted.png");
}

INSTANTIATE_TEST_SUITE_P(RestartAfterUpdate, RestartAfterUpdate,
                         ::testing::Values(FileChange::ReplacedByUpdate, FileChange::Removed), [](const auto& test) {
                             return std::string(test.param == FileChange::ReplacedByUpdate ? "Replaced" : "Removed");
                         });

}  // namespace
