// The client as its package installs it. The .deb named by VARNHOLT_PACKAGE (scripts/package.sh
// --run sets it) is unpacked into a temporary root, made read-only like /usr, started the
// way its desktop entry says, with the distributor's settings in a temporary
// XDG_CONFIG_DIRS, and removed at the end. Without VARNHOLT_PACKAGE the tests skip.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "Artifacts.h"
#include "ChildProcess.h"
#include "DisplaySession.h"
#include "LauncherWindow.h"
#include "PortalServer.h"
#include "ScreenImage.h"
#include "ScreenLayout.h"
#include "SignInPage.h"
#include "TempDirectory.h"
#include "WindowManagerClose.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;
namespace layout = e2e::layout;

namespace {

constexpr const char* kDesktopEntry = "usr/share/applications/example.varnholt.Client.desktop";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file and folder under `top`, with its size, so a test can tell nothing was written.
std::string Inventory(const fs::path& top) {
    std::string inventory;
    for (const auto& entry : fs::recursive_directory_iterator(top)) {
        inventory += entry.path().lexically_relative(top).string();
        if (entry.is_regular_file()) inventory += " " + std::to_string(entry.file_size());
        inventory += "\n";
    }
    return inventory;
}

void SetWritable(const fs::path& top, bool writable) {
    const auto change = [writable](const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return;
        const mode_t mode = writable ? (info.st_mode | S_IWUSR) : (info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH));
        ::chmod(path.c_str(), mode & 07777);
    };
    change(top);
    for (const auto& entry : fs::recursive_directory_iterator(top)) change(entry.path());
}

// The package's files unpacked under <tmp>/root (read-only while the object lives), the
// distributor's settings under <tmp>/xdg, and a fresh home for the player.
class UnpackedPackage {
public:
    UnpackedPackage(const fs::path& deb, const std::vector<std::string>& distributorSettings)
        : m_scratch("varnholt-package") {
        const e2e::CommandResult unpack =
            e2e::ChildProcess::Run({"dpkg-deb", "-x", deb.string(), Root().string()}, e2e::IsolatedEnvironment(), 60s);
        if (!unpack.Ok()) throw std::runtime_error("dpkg-deb -x " + deb.string() + " failed");
        std::string settings;
        for (const std::string& line : distributorSettings) settings += line + "\r\n";
        m_scratch.WriteFile("xdg/varnholt/pm_config.ini", settings);
        for (const char* directory : {"home/.config", "home/.local/share", "home/.local/state", "home/.cache", "runtime"}) {
            m_scratch.MakeDirectory(directory);
        }
        ::chmod((m_scratch.Path() / "runtime").c_str(), 0700);
        SetWritable(Root(), false);
        m_readOnly = true;
    }
    ~UnpackedPackage() {
        m_client.reset();
        if (m_readOnly) SetWritable(Root(), true);  // so that the temporary directory can go
    }
    UnpackedPackage(const UnpackedPackage&) = delete;
    UnpackedPackage& operator=(const UnpackedPackage&) = delete;

    fs::path Root() const { return m_scratch.Path() / "root"; }
    fs::path StateHome() const { return m_scratch.Path() / "home/.local/state"; }

    // The desktop entry's Exec line split into words; it must need no field codes.
    std::vector<std::string> ExecCommand() const {
        std::istringstream entry(ReadFile(Root() / kDesktopEntry));
        std::string line;
        while (std::getline(entry, line)) {
            if (line.rfind("Exec=", 0) != 0) continue;
            std::istringstream words(line.substr(5));
            std::vector<std::string> argv;
            for (std::string word; words >> word;) argv.push_back(word);
            return argv;
        }
        return {};
    }

    // Starts the client as a desktop does: the Exec line, its program looked up in the
    // PATH of the client's environment (by env, which then becomes the client).
    void Start(const e2e::DisplaySession& display) {
        m_client.reset();
        const fs::path home = m_scratch.Path() / "home";
        e2e::ChildProcess::Options options;
        options.argv = {"env"};
        for (const std::string& word : ExecCommand()) options.argv.push_back(word);
        options.environment = display.ClientEnvironment();
        const std::string path = options.environment.Get("PATH").value_or("/usr/bin:/bin");
        options.environment.Set("PATH", (Root() / "usr/bin").string() + ":" + path)
            .Set("HOME", home.string())
            .Set("XDG_CONFIG_DIRS", (m_scratch.Path() / "xdg").string())
            .Set("XDG_CONFIG_HOME", (home / ".config").string())
            .Set("XDG_DATA_HOME", (home / ".local/share").string())
            .Set("XDG_STATE_HOME", StateHome().string())
            .Set("XDG_CACHE_HOME", (home / ".cache").string())
            .Set("XDG_RUNTIME_DIR", (m_scratch.Path() / "runtime").string())
            .Set("NO_AT_BRIDGE", "1");
        // A "C" locale speaks Chinese: from the package's own catalogue.
        options.environment.Set("LANG", "C.UTF-8").Unset("LANGUAGE").Unset("LC_ALL").Unset("LC_MESSAGES");
        options.workingDirectory = home;
        options.outputFile = m_scratch.Path() / "client.log";
        m_client = std::make_unique<e2e::ChildProcess>(options);
    }
    pid_t Pid() const { return m_client ? m_client->Pid() : -1; }
    std::optional<e2e::ExitStatus> WaitForExit(std::chrono::milliseconds timeout) { return m_client->Wait(timeout); }
    std::optional<e2e::ExitStatus> CloseAndWaitForExit(const e2e::DisplaySession& display, e2e::WindowId window,
                                                       std::chrono::milliseconds timeout) {
        return e2e::CloseAndWaitForExit(display, window, *m_client, timeout);
    }
    std::string Output() const { return ReadFile(m_scratch.Path() / "client.log"); }

private:
    e2e::TempDirectory m_scratch;
    bool m_readOnly = false;
    std::unique_ptr<e2e::ChildProcess> m_client;
};

class InstalledPackage : public ::testing::Test {
protected:
    void SetUp() override {
        const char* deb = std::getenv("VARNHOLT_PACKAGE");
        if (deb == nullptr || *deb == '\0') GTEST_SKIP() << "no package: set VARNHOLT_PACKAGE to a .deb (scripts/package.sh --run)";
        m_deb = deb;
        ASSERT_TRUE(fs::is_regular_file(m_deb)) << m_deb;
        m_portal = std::make_unique<demo_portal::PortalServer>(demo_portal::PortalServer::Options{e2e::DemoPortalRoot()});
        m_portal->Start();
        m_display = std::make_unique<e2e::DisplaySession>();
    }

    // Closes the launcher as a user does and expects a clean exit.
    void CloseLauncher(UnpackedPackage& package, e2e::WindowId launcher) {
        const auto status = package.CloseAndWaitForExit(*m_display, launcher, 60s);
        ASSERT_TRUE(status.has_value()) << "the client did not exit; output:\n" << package.Output();
        EXPECT_TRUE(status->Succeeded()) << status->Describe() << "\n" << package.Output();
    }

    // Portal first, display second: they go the other way round, after the client.
    fs::path m_deb;
    std::unique_ptr<demo_portal::PortalServer> m_portal;
    std::unique_ptr<e2e::DisplaySession> m_display;
};

// True once a file in the client's state folder records the first-open report.
bool WaitForStateMark(const fs::path& folder, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error)) {
            if (ReadFile(entry.path()).find("firstopen=false") != std::string::npos) return true;
        }
        std::this_thread::sleep_for(100ms);  // polling pace of a condition wait
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool IsShieldRed(const e2e::Rgb& color) { return color.r > 100 && color.g < 70 && color.b < 60; }

TEST_F(InstalledPackage, StartsFromItsDesktopEntryAndWritesNothingIntoTheInstallation) {
    UnpackedPackage package(m_deb, {});
    ASSERT_EQ(package.ExecCommand(), std::vector<std::string>{"orvex-client"});
    const std::string before = Inventory(package.Root());
    package.Start(*m_display);

    const auto launcher = e2e::LauncherWindow::WaitFor(*m_display);
    ASSERT_TRUE(launcher.has_value()) << "no launcher; output:\n" << package.Output();
    EXPECT_EQ(e2e::ProcessExecutable(package.Pid()), fs::canonical(package.Root() / "usr/bin/orvex-client"));
    EXPECT_EQ(launcher->Geometry().width, layout::kLauncherWidth);
    EXPECT_EQ(launcher->Geometry().height, layout::kLauncherHeight);
    // The launcher's picture came with the executable: the crest's red shield.
    const auto shield = launcher->OnScreen({102, 64});
    const auto screenshot = e2e::ArtifactPath("InstalledPackage-launcher.png");
    const auto image = m_display->WaitForPixel(shield.x, shield.y, IsShieldRed, screenshot, 30s);
    ASSERT_TRUE(image.has_value());
    EXPECT_TRUE(IsShieldRed(image->Pixel(shield.x, shield.y))) << image->Pixel(shield.x, shield.y).Hex() << ", see " << screenshot;
    // Its texts came with it too: the close question from the package's Chinese catalogue
    // (without it, the English message ids).
    ASSERT_TRUE(m_display->ClickAt(launcher->OnScreen(layout::kLauncherCloseButton)));
    const auto question = m_display->WaitForWindow("^关闭提示$", 60s);
    ASSERT_TRUE(question.has_value()) << "no Chinese close question; output:\n" << package.Output();
    ASSERT_TRUE(m_display->Activate(*question) && m_display->Key("alt+n") && m_display->WaitForWindowGone(*question, 30s));

    ASSERT_NO_FATAL_FAILURE(CloseLauncher(package, launcher->Id()));
    EXPECT_EQ(Inventory(package.Root()), before);
    // And the web processes' sound plugin, from the package's library folder.
    EXPECT_EQ(package.Output().find("no sound plugin"), std::string::npos) << package.Output();
}

TEST_F(InstalledPackage, ShowsTheSignInPageTheDistributorConfigured) {
    UnpackedPackage package(m_deb, {"page=" + m_portal->Url("/login.html?game=varnholt")});
    package.Start(*m_display);

    const auto launcher = e2e::LauncherWindow::WaitFor(*m_display);
    ASSERT_TRUE(launcher.has_value()) << "no launcher; output:\n" << package.Output();
    const auto signIn = m_portal->WaitForRequest("/login.html", 30s);
    ASSERT_TRUE(signIn.has_value()) << "the distributor's sign-in page was never requested; output:\n" << package.Output();
    const e2e::SignInPage page(*m_display, *launcher);
    EXPECT_TRUE(page.WaitUntilShown(e2e::ArtifactPath("InstalledPackage-sign-in.png")));

    ASSERT_NO_FATAL_FAILURE(CloseLauncher(package, launcher->Id()));
}

TEST_F(InstalledPackage, ReadOnlyInstallationReportsTheFirstOpenOnceAcrossTwoStarts) {
    UnpackedPackage package(m_deb, {"page=" + m_portal->Url("/login.html?game=varnholt"), "platform=baidu",
                                    "success=" + m_portal->Url("/report?game=varnholt")});
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        package.Start(*m_display);
        const auto launcher = e2e::LauncherWindow::WaitFor(*m_display);
        ASSERT_TRUE(launcher.has_value()) << "no launcher; output:\n" << package.Output();
        // Up to the sign-in page on screen, by which time the report has been sent, if at all.
        // Not its request: the second start may take the page from the player's browser cache.
        const auto screenshot = e2e::ArtifactPath("InstalledPackage-start-" + std::to_string(start) + ".png");
        ASSERT_TRUE(e2e::SignInPage(*m_display, *launcher).WaitUntilShown(screenshot))
            << "output:\n" << package.Output();
        if (start == 1) {
            ASSERT_TRUE(m_portal->WaitForRequest("/report", 30s).has_value()) << package.Output();
            // The mark goes to the player's state, the installation being read-only.
            EXPECT_TRUE(WaitForStateMark(package.StateHome() / "varnholt", 30s)) << package.Output();
        }
        ASSERT_NO_FATAL_FAILURE(CloseLauncher(package, launcher->Id()));
    }
    // Both clients have ended: nothing more can come.
    EXPECT_EQ(m_portal->CountRequests("/report"), 1u) << "a read-only installation reported again";
}

}  // namespace
