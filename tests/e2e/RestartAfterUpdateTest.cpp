// An update replaces (or an uninstall removes) the installed client while the game runs;
// closing the game window then restarts the file now at the installed path, or the running
// image when there is none, and either finds its settings beside it like the first did.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "Artifacts.h"
#include "ChildProcess.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "PortalServer.h"
#include "ScreenImage.h"
#include "ScreenLayout.h"
#include "WindowManagerClose.h"

using namespace std::chrono_literals;
namespace layout = e2e::layout;

namespace {

using Clock = std::chrono::steady_clock;

bool IsGold(const e2e::Rgb& color) { return color.r > 170 && color.g > 120 && color.b < 130; }

// What happens to the installed file while the game runs.
enum class FileChange { ReplacedByUpdate, Removed };

void PrintTo(FileChange change, std::ostream* out) {
    *out << (change == FileChange::ReplacedByUpdate ? "replaced by an update" : "removed");
}

class RestartAfterUpdate : public ::testing::TestWithParam<FileChange> {
protected:
    void SetUp() override { portal.Start(); }

    // The sign-in page's gold button has painted in this launcher window.
    bool SignInShown(e2e::WindowId window, const std::string& artifact) {
        const auto geometry = display.Geometry(window);
        if (!geometry) return false;
        const auto button =
            layout::OnScreen({geometry->x, geometry->y}, {layout::kLoginButton.x - 60, layout::kLoginButton.y - 8});
        const auto shot = display.WaitForPixel(button.x, button.y, IsGold, e2e::ArtifactPath(artifact));
        return shot && IsGold(shot->Pixel(button.x, button.y));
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

    std::string Diagnostics() const { return "client output:\n" + (install ? install->Output() : std::string()); }

    demo_portal::PortalServer portal{{e2e::DemoPortalRoot()}};
    e2e::DisplaySession display;
    std::unique_ptr<e2e::ClientInstall> install;
};

TEST_P(RestartAfterUpdate, TheInstalledPathStartsWithTheSameSettings) {
    // Without its settings file a client would show the built-in, unreachable start page.
    install = std::make_unique<e2e::ClientInstall>(
        e2e::ClientInstall::Options{.configLines = {"page=" + portal.Url("/login.html?game=varnholt")}});
    install->Start(display);
    const auto launcher = display.WaitForWindow("^Varnholt$", 60s);
    ASSERT_TRUE(launcher.has_value()) << Diagnostics();
    ASSERT_TRUE(SignInShown(*launcher, e2e::CurrentTestName() + "-first.png")) << Diagnostics();
    const auto geometry = display.Geometry(*launcher);
    ASSERT_TRUE(geometry.has_value());
    const auto quickEnter = layout::OnScreen({geometry->x, geometry->y}, layout::kQuickEnterButton);
    ASSERT_TRUE(display.ClickAt(quickEnter.x, quickEnter.y));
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
    if (GetParam() == FileChange::ReplacedByUpdate) {
        EXPECT_EQ(e2e::ProcessExecutable(pid), installed) << "the updated file, not the replaced one";
    } else {
        EXPECT_EQ(e2e::ProcessExecutable(pid).string(), installed.string() + " (deleted)") << "the running image";
    }
    EXPECT_EQ(e2e::ProcessArguments(pid), std::vector<std::string>{installed.string()});

    const auto deadlineForWindow = Clock::now() + 60s;
    std::optional<e2e::WindowId> newLauncher;
    while (!newLauncher && Clock::now() < deadlineForWindow) {
        for (const e2e::WindowId window : display.Windows("^Varnholt$")) {
            if (display.WindowPid(window) == pid) newLauncher = window;
        }
        if (!newLauncher) std::this_thread::sleep_for(100ms);  // polling pace of a condition wait
    }
    ASSERT_TRUE(newLauncher.has_value()) << "no launcher after the restart; " << Diagnostics();
    EXPECT_TRUE(SignInShown(*newLauncher, e2e::CurrentTestName() + "-restarted.png"))
        << "the configured sign-in page; see " << e2e::ArtifactPath(e2e::CurrentTestName() + "-restarted.png");
}

INSTANTIATE_TEST_SUITE_P(RestartAfterUpdate, RestartAfterUpdate,
                         ::testing::Values(FileChange::ReplacedByUpdate, FileChange::Removed), [](const auto& test) {
                             return std::string(test.param == FileChange::ReplacedByUpdate ? "Replaced" : "Removed");
                         });

}  // namespace
