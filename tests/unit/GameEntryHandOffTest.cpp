/*
 * Checks how the launcher's page hands off a game entry address. When the airclient setting is
 * exactly "true", the launcher starts the external client with the address as one argument and
 * asks the application to quit. Otherwise it stops the navigation, stores the address in the app's
 * m_strGameUrl and ends its modal run with Ok, so the game window opens on that address. Other
 * addresses navigate as usual, and only http or https new windows go to the default browser.
 * Results are read from the backend's spawns, opened addresses and quit request.
 */
#include <fstream>

#include "LauncherScene.h"

namespace {

using platform::headless::HeadlessWindow;

// The entry address that every hand-off test navigates to.
const std::string kEntry = "http://portal/game/play.html?server_id=S1";

class GameEntryHandOffTest : public LauncherFixture {
protected:
    // The path a folder copy starts the client from, which is also the argv[0] it passes.
    std::string ClientPath() const { return (InstallDirectory() / "game" / "OrvexClient").string(); }
};

TEST_F(GameEntryHandOffTest, OtherAddressesGoAheadUntouched) {
    RunLauncherOnly([&](LauncherScene& scene) {
        scene.LoadStartPage();
        EXPECT_EQ(scene.panel.OnBeforeNavigate2("http://portal/news.html"), platform::NavigationDecision::Allow);
        EXPECT_TRUE(scene.view.RequestNavigation("http://portal/news.html"));
        // A navigation that is let through is never stopped, so the view's stop count stays 0.
        EXPECT_EQ(scene.view.StopCount(), 0);
        scene.launcher.Events().OnCloseRequested();
    });
}

TEST_F(GameEntryHandOffTest, GameWindowPathStoresTheAddressAndEndsWithOk) {
    std::string gameWindowTitle;
    RunClient(
        [&](LauncherScene& scene) {
            scene.LoadStartPage();
            // RequestNavigation returns false when the launcher cancels the request; the single
            // stop counted below is that cancellation.
            EXPECT_FALSE(scene.view.RequestNavigation(kEntry)) << "the entry's request never leaves";
            EXPECT_EQ(scene.view.StopCount(), 1);
            EXPECT_EQ(scene.app.m_strGameUrl, kEntry);
            // Without the airclient setting the entry goes to the in-process game window, not to a
            // new process.
            EXPECT_TRUE(backend.spawns.empty());
        },
        [&](HeadlessWindow& window) { gameWindowTitle = window.GetTitle(); });
    // The launcher's own modal run is the first to end, and it ends with Ok.
    EXPECT_EQ(Ui().ModalResults().at(0), platform::DialogResult::Ok);
    EXPECT_EQ(gameWindowTitle, "Varnholt");
    EXPECT_EQ(app.LauncherInstance(), nullptr);
}

TEST_F(GameEntryHandOffTest, FrameAndNewWindowEntriesAreHandedOffToo) {
    enum class Asker { Frame, NewWindow };
    for (Asker asker : {Asker::Frame, Asker::NewWindow}) {
        // Each pass builds its own app, so the previous pass's process state is cleared first.
        ResetProcessState();
        COrvexClientApp localApp;
        Ui().ScriptModalRun([&](HeadlessWindow& launcher) {
            auto& view = *launcher.Overlay()->WebViewAt(0);
            view.FinishLoad();
            view.FinishLoad();
            if (asker == Asker::NewWindow) {
                // After the portal's own answer, with no click behind it: still the entry.
                view.RequestNewWindow(kEntry, platform::UserGesture::Absent);
            } else {
                EXPECT_FALSE(view.RequestNavigation(kEntry, platform::headless::NavigatedPart::Frame));
            }
        });
        // The second script ends the game window at once, so InitInstance returns.
        Ui().ScriptModalRun([&](HeadlessWindow& window) { window.EndModal(platform::DialogResult::Cancel); });
        localApp.InitInstance();
        EXPECT_EQ(localApp.m_strGameUrl, kEntry);
        // The new-window entry is handed off like the others, not opened in the browser.
        EXPECT_TRUE(backend.openedAddresses.empty());
    }
}

TEST_F(GameEntryHandOffTest, OnlyWebNewWindowsOpenInTheDefaultBrowser) {
    RunLauncherOnly([&](LauncherScene& scene) {
        scene.LoadStartPage();
        // Non-web schemes and the malformed "http" and "https//no.colon/" open nothing. The
        // uppercase "HTTPS" below still opens, so the scheme check ignores case, and addresses
        // open in the order requested.
        for (const char* address : {"ssh://host/", "smb://server/share", "foo://bar", "javascript:alert(1)",
                                    "data:text/html,<b>x</b>", "file:///etc/passwd", "mailto:a@b.example", "http",
                                    "https//no.colon/"}) {
            scene.view.RequestNewWindow(address);
        }
        scene.view.RequestNewWindow("http://portal/help.html");
        scene.view.RequestNewWindow("HTTPS://portal/faq.html");
        EXPECT_EQ(backend.openedAddresses,
                  (std::vector<std::string>{"http://portal/help.html", "HTTPS://portal/faq.html"}));
        scene.launcher.Events().OnCloseRequested();
    });
}

// A fragment of the rule inside an address that is no web address is no game entry, on
// either hand-off path (the parameter is the airclient value), in a frame or a new window.
class NonWebAddressTest : public GameEntryHandOffTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NonWebAddressTest, IsNeverAGameEntry) {
    const std::vector<std::string> addresses = {
        "data:text/html,<h1>play.htm</h1>", "about:blank#play.htm", "foo://bar/play.htm", "mailto:a@play.htm",
        "blob:http://portal/0b5e-play.htm", "javascript:'play.htm'", "httpx://portal/play.htm", "-play.htm --help"};
    // The parameter selects one of the two hand-off paths through the settings file.
    WriteSettingsFile(std::string("airclient=") + GetParam() + "\n");
    RunLauncherOnly([&](LauncherScene& scene) {
        scene.LoadStartPage();
        for (const std::string& address : addresses) {
            for (auto part : {platform::headless::NavigatedPart::Page, platform::headless::NavigatedPart::Frame}) {
                // Each address is let through as an ordinary navigation, both in the page and in a
                // frame.
                EXPECT_TRUE(scene.view.RequestNavigation(address, part)) << address;
            }
            scene.view.RequestNewWindow(address);
        }
        EXPECT_EQ(scene.view.StopCount(), 0);
        EXPECT_FALSE(backend.Ui().IsQuitRequested());
        scene.launcher.Events().OnCloseRequested();
    });
    EXPECT_TRUE(backend.spawns.empty());
    EXPECT_TRUE(backend.openedAddresses.empty());
    // Neither hand-off path was taken: nothing spawned, nothing opened and no game address stored.
    EXPECT_EQ(app.m_strGameUrl, "");
}

INSTANTIATE_TEST_SUITE_P(HandOffPaths, NonWebAddressTest, ::testing::Values("true", "false"));

struct AirClientCase {
    const char* name;
    std::string address;
    friend void PrintTo(const AirClientCase& c, std::ostream* os) { *os << c.name; }
};

class AirClientHandOffTest : public GameEntryHandOffTest, public ::testing::WithParamInterface<AirClientCase> {};

TEST_P(AirClientHandOffTest, ClientGetsTheAddressAsOneArgumentAndTheLauncherQuits) {
    WriteSettingsFile("airclient=true\n");
    RunLauncherOnly([&](LauncherScene& scene) {
        scene.LoadStartPage();
        // On the external path the launcher stops the entry as well.
        EXPECT_FALSE(scene.view.RequestNavigation(GetParam().address));
        EXPECT_EQ(scene.view.StopCount(), 1);
    });
    ASSERT_EQ(backend.spawns.size(), 1u);
    EXPECT_EQ(backend.spawns[0].path, ClientPath());
    // The address is the single argv element after "p", whatever its spaces, quotes, leading
    // dashes, bytes or length.
    EXPECT_EQ(backend.spawns[0].argv, (std::vector<std::string>{ClientPath(), "p", GetParam().address}));
    EXPECT_TRUE(backend.Ui().IsQuitRequested());
    // The external path leaves the game address empty; only the in-process path sets it.
    EXPECT_EQ(app.m_strGameUrl, "");
}

// The cases cover quoting, option-like text, bytes that are not valid UTF-8 and a query of 1 << 20
// = 1,048,576 characters.
INSTANTIATE_TEST_SUITE_P(
    Addresses, AirClientHandOffTest,
    ::testing::Values(AirClientCase{"plain", kEntry},
                      AirClientCase{"spaces_and_quotes", "http://portal/play.htm?n=a b\"c'd"},
                      AirClientCase{"dashes", "http://portal/play.htm?-p --help"},
                      AirClientCase{"invalid_utf8", "http://portal/\xFF\xC3(play.htm"},
                      AirClientCase{"one_mebibyte", "http://portal/play.htm?" + std::string(1 << 20, 'x')}),
    CaseName());

TEST_F(GameEntryHandOffTest, FailedClientStartLeavesTheLauncherOnItsPage) {
    WriteSettingsFile("airclient=true\n");
    backend.spawnSucceeds = false;
    RunLauncherOnly([&](LauncherScene& scene) {
        scene.LoadStartPage();
        // After a failed start the page stays where it was, with no navigation left pending.
        const std::string shown = scene.view.GetLocation();
        EXPECT_FALSE(scene.view.RequestNavigation(kEntry));
        EXPECT_FALSE(backend.Ui().IsQuitRequested());
        EXPECT_EQ(scene.view.GetLocation(), shown);
        EXPECT_TRUE(scene.view.PendingUrl().empty());
        // A failed start leaves nothing behind, so the next entry spawns again, for two spawns in
        // all.
        EXPECT_FALSE(scene.view.RequestNavigation(kEntry)) << "the next entry tries again";
        EXPECT_EQ(backend.spawns.size(), 2u);
        scene.launcher.Events().OnCloseRequested();
    });
    // A failed start shows no message box.
    EXPECT_TRUE(Ui().MessageBoxes().empty()) << "nothing visible";
}

// An installed copy (…/bin/orvex-client) has no game folder beside it: the client under its
// prefix's libexec is started instead, as itself.
TEST_F(GameEntryHandOffTest, AnInstalledCopyFindsTheClientUnderLibexec) {
    const auto prefix = InstallDirectory() / "usr";
    backend.executablePath = (prefix / "bin" / "orvex-client").string();
    const std::string beside = (prefix / "bin" / "game" / "OrvexClient").string();
    const std::string installed = (prefix / "libexec" / "varnholt" / "OrvexClient").string();
    // The path beside the executable is made unstartable, so the start has to fall back.
    backend.unstartablePaths.insert(beside);
    std::filesystem::create_directories(prefix / "bin");
    // The setting is written beside the executable, where this layout reads it.
    std::ofstream(prefix / "bin" / "pm_config.ini") << "airclient=true\n";
    RunLauncherOnly([&](LauncherScene& scene) {
        scene.LoadStartPage();
        EXPECT_FALSE(scene.view.RequestNavigation(kEntry));
    });
    // Two attempts are made: the unstartable path beside the executable first, then the libexec
    // path with the same "p" and address.
    ASSERT_EQ(backend.spawns.size(), 2u);
    EXPECT_EQ(backend.spawns[0].path, beside);
    EXPECT_EQ(backend.spawns[1].argv, (std::vector<std::string>{installed, "p", kEntry}));
    EXPECT_TRUE(backend.Ui().IsQuitRequested());
    // For a folder copy, only the game folder under its root is listed.
    EXPECT_EQ(CControllersDlg::ExternalClientPaths("/opt/varnholt"),
              std::vector<std::string>{"/opt/varnholt/game/OrvexClient"}) << "a folder copy has one place";
}

TEST_F(GameEntryHandOffTest, OnlyExactlyTrueSelectsTheClient) {
    // The value is compared exactly. Other spellings of true, "yes", "1" and an empty value all
    // take the in-process path.
    for (const char* value : {"TRUE", "True", "yes", "1", ""}) {
        ResetProcessState();
        WriteSettingsFile(std::string("airclient=") + value + "\n");
        COrvexClientApp localApp;
        Ui().ScriptModalRun([&](HeadlessWindow& launcher) {
            auto& view = *launcher.Overlay()->WebViewAt(0);
            view.FinishLoad();
            view.FinishLoad();
            view.RequestNavigation(kEntry);
        });
        Ui().ScriptModalRun([&](HeadlessWindow& window) { window.EndModal(platform::DialogResult::Cancel); });
        localApp.InitInstance();
        EXPECT_EQ(localApp.m_strGameUrl, kEntry) << value;
    }
    // No value in the loop started the external client.
    EXPECT_TRUE(backend.spawns.empty());
}

}  // namespace
