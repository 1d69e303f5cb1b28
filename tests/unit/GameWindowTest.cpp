/*
 * Drives the game window, ChtmlbrowserDlg, through its modal run. Each test sets the app's
 * m_strGameUrl, registers a script with Ui().ScriptModalRun and calls DoModal, which runs the
 * script while the window is up and keeps the end result in result. The scripts check that the
 * window opens maximised on the game address and follows the page's title. They also cover the
 * close question, which starts a fresh instance on Yes, and hiding into a tray icon. The rest
 * cover the page's new windows, cache clearing on confirmation and crash reloads within a limit.
 */
#include "HeadlessFixture.h"
#include "gamewnd/ChtmlbrowserDlg.h"
#include "platform/TrayIcon.h"
#include "platform/headless/HeadlessWebView.h"

namespace {

using platform::headless::HeadlessWebView;
using platform::headless::HeadlessWindow;

// The game address that most tests open.
const std::string kGame = "http://portal/game/play.html?server_id=S1";

// The game window on screen during its modal run.
class GameWindowTest : public HeadlessFixture {
protected:
    // The window reads its pictures when it is made, so only once the backend is in.
    void SetUp() override {
        HeadlessFixture::SetUp();
        dialogOwner = std::make_unique<ChtmlbrowserDlg>();
    }
    void TearDown() override {
        // The dialog is destroyed before the fixture's teardown, the reverse of the order in
        // SetUp.
        dialogOwner.reset();
        HeadlessFixture::TearDown();
    }

    void RunGameWindow(const std::function<void(HeadlessWindow&, HeadlessWebView&)>& during,
                       const std::string& gameAddress = kGame) {
        // DoModal opens this address, so it must be set first; an empty string opens nothing, as a
        // test below shows.
        app.m_strGameUrl = gameAddress;
        // Registered before DoModal, the script runs while the window's modal run is on.
        Ui().ScriptModalRun([&](HeadlessWindow& window) {
            ASSERT_NE(window.WebViewAt(0), nullptr);
            during(window, *window.WebViewAt(0));
        });
        // result stays empty until DoModal returns, and then holds how the run ended.
        result = dialogOwner->DoModal();
    }

    COrvexClientApp app;
    std::unique_ptr<ChtmlbrowserDlg> dialogOwner;
    std::optional<platform::DialogResult> result;
};

TEST_F(GameWindowTest, OpensMaximisedOnTheGameAddressWithTrayAndVersion) {
    // The version the page reads through getAppVersion comes from this fixture executable.
    backend.executableImagePath = std::string(ORVEX_FIXTURE_DIR) + "/version_single.elf";
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        EXPECT_TRUE(window.IsMaximized());
        EXPECT_EQ(window.Description().size, (platform::Size{1254, 696})) << "restores to 836 x 428 dialog units";
        EXPECT_EQ(window.GetTitle(), "Varnholt");
        EXPECT_EQ(view.NavigateCalls(), std::vector<std::string>{kGame});
        // Until the page paints, a loading indication holds the page's place, wherever it goes.
        EXPECT_EQ(view.LoadingIndication(), std::optional(platform::Rect{3, 39, 1251, 693}));
        window.ResizeTo({1600, 900}, platform::SizeType::Maximized);
        // The same insets at 1600 x 900 give 1597 and 897.
        EXPECT_EQ(view.GetRect(), (platform::Rect{3, 39, 1597, 897}));
        EXPECT_EQ(view.LoadingIndication(), std::optional(view.GetRect()));
        EXPECT_TRUE(view.IsSilent());
        EXPECT_EQ(view.Drawing(), platform::PageDrawing::Accelerated) << "a game may want the GPU";
        EXPECT_EQ(view.CallExternal("getAppVersion"), "1.0.0.1");
        // getAppVersion ignores any argument it is given.
        EXPECT_EQ(view.CallExternal("getAppVersion", "ignored argument"), "1.0.0.1");
        EXPECT_EQ(view.CallExternal("getGsName", "x"), std::nullopt) << "nothing else is reachable";
        ASSERT_EQ(Ui().TrayIcons().size(), 1u);
        // 7 is the icon id that the tray tests below address.
        EXPECT_EQ(Ui().TrayIcons()[0].id, 7);
        EXPECT_EQ(Ui().TrayIcons()[0].tooltip, "Varnholt");
        window.EndModal(platform::DialogResult::Cancel);
    });
}

TEST_F(GameWindowTest, CaptionFollowsThePageTitle) {
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        view.FinishLoad();
        view.SetTitle("Varnholt - 风暴要塞");
        EXPECT_EQ(window.GetTitle(), "Varnholt - 风暴要塞");
        view.RequestNavigation("http://portal/untitled.html");
        view.FinishLoad();
        EXPECT_EQ(window.GetTitle(), "") << "a page without a title leaves an empty caption";
        window.EndModal(platform::DialogResult::Cancel);
    });
}

TEST_F(GameWindowTest, CloseQuestionBothWays) {
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView&) {
        Ui().AnswerNextMessageBox(platform::MessageBoxResult::No);
        window.Events().OnCloseRequested();
        // A No keeps the run going, leaves the icon in the tray and spawns nothing.
        EXPECT_TRUE(window.IsModalRunning());
        EXPECT_EQ(Ui().TrayIcons().size(), 1u);
        EXPECT_TRUE(backend.spawns.empty());
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, "正在游戏中，确定退出游戏?");
        EXPECT_EQ(Ui().MessageBoxes()[0].caption, "关闭提示");
        EXPECT_EQ(Ui().MessageBoxes()[0].owner, &window);

        Ui().AnswerNextMessageBox(platform::MessageBoxResult::Yes);
        window.Events().OnCloseRequested();
    });
    // The Yes ends the run with Cancel, removes the icon and starts exactly one new instance.
    EXPECT_EQ(result, platform::DialogResult::Cancel);
    EXPECT_TRUE(Ui().TrayIcons().empty());
    ASSERT_EQ(backend.spawns.size(), 1u);
    EXPECT_EQ(backend.spawns[0].path, backend.executableImagePath);
    // The new instance is the executable image, with argv holding only the executable path.
    EXPECT_EQ(backend.spawns[0].argv, std::vector<std::string>{backend.executablePath}) << "no arguments";
    const auto& log = Ui().EventLog();
    const auto removed = std::find(log.begin(), log.end(), "tray-remove");
    const auto spawned = std::find(log.begin(), log.end(), "spawn");
    // In EventLog the tray removal is recorded before the spawn.
    EXPECT_LT(removed, spawned) << "the tray icon goes before the new instance starts";
}

TEST_F(GameWindowTest, EnterEscapeOkAndCancelNeverEndIt) {
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView&) {
        window.PressKey(platform::Key::Enter);
        window.PressKey(platform::Key::Escape);
        window.Events().OnOK();
        window.Events().OnCancel();
        // None of the four ends the run or asks a question; only EndModal ends it.
        EXPECT_TRUE(window.IsModalRunning());
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        window.EndModal(platform::DialogResult::Cancel);
    });
}

TEST_F(GameWindowTest, ReloadReturnsToTheGameAddressAndLinksOpenOutside) {
    WriteSettingsFile("home=http://h/\ncharge=http://c/\n");
    // Reloading the settings after writing the file supplies the home and charge addresses used
    // below.
    AppSettings::Instance().SetDefaults();
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        view.FinishLoad();
        view.RequestNavigation("http://elsewhere/page");
        view.FinishLoad();
        // The page went elsewhere, and reloading navigates back to the stored game address.
        dialogOwner->ReloadGamePage();
        EXPECT_EQ(view.NavigateCalls().back(), kGame);
        dialogOwner->OpenHomePage();
        dialogOwner->OpenChargePage();
        EXPECT_EQ(backend.openedAddresses, (std::vector<std::string>{"http://h/", "http://c/"}));
        // The page's own navigation is not in NavigateCalls; only the first load and the reload
        // are.
        EXPECT_EQ(view.NavigateCalls().size(), 2u) << "the game window itself does not navigate";
        window.EndModal(platform::DialogResult::Cancel);
    });
}

// The game page's windows (top-ups, notices) open in the player's browser, a few at a time;
// other schemes go nowhere.
TEST_F(GameWindowTest, ThePagesNewWindowsOpenInTheBrowserAFewAtATime) {
    using std::chrono::seconds;
    // A fixed clock, so the ten-second window below is measured from here.
    backend.now = std::chrono::system_clock::time_point(seconds(1'000'000));
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        view.FinishLoad();
        view.RequestNewWindow("ssh://host/");
        view.RequestNewWindow("javascript:alert(1)");
        // Three of the five open, and the two refused schemes above used up none of the three.
        for (int i = 1; i <= 5; ++i) view.RequestNewWindow("https://pay.example/" + std::to_string(i));
        EXPECT_EQ(backend.openedAddresses,
                  (std::vector<std::string>{"https://pay.example/1", "https://pay.example/2", "https://pay.example/3"}));
        backend.now += seconds(9);
        view.RequestNewWindow("https://pay.example/6");
        EXPECT_EQ(backend.openedAddresses.size(), 3u) << "still within the ten seconds";
        // At 1,000,010 s the first three are ten seconds old, so the seventh opens even though the
        // fourth to sixth were refused.
        backend.now += seconds(1);
        view.RequestNewWindow("https://pay.example/7");
        EXPECT_EQ(backend.openedAddresses, (std::vector<std::string>{"https://pay.example/1", "https://pay.example/2",
                                                                     "https://pay.example/3", "https://pay.example/7"}));
        EXPECT_EQ(view.NavigateCalls().size(), 1u) << "the game view stays where it is";
        window.EndModal(platform::DialogResult::Cancel);
    });
}

// Windows the page opens by itself never open, whatever their address; the log says so once
// for each load of the page, not for each window.
TEST_F(GameWindowTest, ThePagesWindowsWithoutAClickGoNowhere) {
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        view.FinishLoad();
        // Counts warning-level lines that mention windows opened without a click.
        const auto warnings = [&] {
            std::size_t count = 0;
            for (const auto& [level, line] : backend.logLines) {
                count += level == platform::LogLevel::Warning && line.find("without a click") != std::string::npos ? 1 : 0;
            }
            return count;
        };
        // Nine windows with no gesture open nothing and produce a single warning.
        for (int i = 0; i < 9; ++i) view.RequestNewWindow("https://ads.example/" + std::to_string(i), platform::UserGesture::Absent);
        EXPECT_TRUE(backend.openedAddresses.empty());
        EXPECT_EQ(warnings(), 1u);
        view.RequestNewWindow("https://pay.example/", platform::UserGesture::Present);
        EXPECT_EQ(backend.openedAddresses, std::vector<std::string>{"https://pay.example/"}) << "a click still opens";
        // A fresh load of the game page lets the warning be given again.
        view.Navigate(kGame);
        view.FinishLoad();
        view.RequestNewWindow("https://ads.example/again", platform::UserGesture::Absent);
        EXPECT_EQ(warnings(), 2u) << "a new load of the page is told again";
        window.EndModal(platform::DialogResult::Cancel);
    });
}

TEST_F(GameWindowTest, EmptyGameAddressLeavesAnEmptyWorkingWindow) {
    RunGameWindow(
        [&](HeadlessWindow& window, HeadlessWebView& view) {
            // With an empty address the window makes no navigation, shows no loading indication
            // and ignores reload, but still puts its icon in the tray and asks before closing.
            EXPECT_TRUE(view.NavigateCalls().empty());
            EXPECT_EQ(view.LoadingIndication(), std::nullopt) << "no page is coming";
            dialogOwner->ReloadGamePage();
            EXPECT_TRUE(view.NavigateCalls().empty());
            EXPECT_EQ(Ui().TrayIcons().size(), 1u);
            Ui().AnswerNextMessageBox(platform::MessageBoxResult::Yes);
            window.Events().OnCloseRequested();
        },
        "");
    EXPECT_EQ(result, platform::DialogResult::Cancel);
}

// The four uses of the tray icon: double click, the show item (15), the exit item (17) and
// dismissing the menu.
enum class TrayUse { DoubleClick, PickShow, PickExit, DismissMenu };

struct TrayCase {
    const char* name;
    TrayUse use;
    std::optional<platform::MessageBoxResult> closeAnswer;  // none: no close question expected
    // True when the tray use itself ends the run with Cancel.
    bool ended;
    friend void PrintTo(const TrayCase& c, std::ostream* os) { *os << c.name; }
};

class TrayUseTest : public GameWindowTest, public ::testing::WithParamInterface<TrayCase> {};

// Every use of the icon brings the hidden window back maximised and in front; "退出" asks
// the close question first, and only a Yes ends the window.
TEST_P(TrayUseTest, BringsTheWindowBack) {
    const TrayCase& c = GetParam();
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView&) {
        ASSERT_EQ(Ui().TrayIcons().size(), 1u);
        EXPECT_EQ(Ui().TrayIcons()[0].menu,
                  (platform::TrayMenu{{15, "显示", platform::MenuItemState::Enabled},
                                      {17, "退出", platform::MenuItemState::Enabled}}));
        window.ShowWindow(platform::ShowCommand::Hide);
        const int foregroundBefore = window.ForegroundCount();
        // The answer is queued before the tray action, because the action asks the close question
        // while it runs.
        if (c.closeAnswer) {
            Ui().AnswerNextMessageBox(*c.closeAnswer);
        }
        switch (c.use) {
            case TrayUse::DoubleClick: EXPECT_TRUE(Ui().ActivateTrayIcon(7)); break;
            case TrayUse::PickShow: EXPECT_TRUE(Ui().PickTrayMenuItem(7, 15)); break;
            case TrayUse::PickExit: EXPECT_TRUE(Ui().PickTrayMenuItem(7, 17)); break;
            case TrayUse::DismissMenu: EXPECT_TRUE(Ui().DismissTrayMenu(7)); break;
        }
        EXPECT_EQ(Ui().MessageBoxes().size(), c.closeAnswer ? 1u : 0u);
        // The window comes back maximised and in front in every case, including an exit answered
        // Yes.
        EXPECT_TRUE(window.IsVisible() && window.IsMaximized());
        EXPECT_GT(window.ForegroundCount(), foregroundBefore);
        // Runs the tray did not end are ended here with Ok, so result tells the two outcomes
        // apart.
        if (!c.ended) {
            window.EndModal(platform::DialogResult::Ok);
        }
    });
    EXPECT_EQ(result, c.ended ? platform::DialogResult::Cancel : platform::DialogResult::Ok);
}

using platform::MessageBoxResult;
INSTANTIATE_TEST_SUITE_P(
    Uses, TrayUseTest,
    ::testing::Values(TrayCase{"double_click_shows", TrayUse::DoubleClick, std::nullopt, false},
                      TrayCase{"menu_show", TrayUse::PickShow, std::nullopt, false},
                      TrayCase{"menu_exit_answered_no", TrayUse::PickExit, MessageBoxResult::No, false},
                      TrayCase{"menu_exit_answered_yes", TrayUse::PickExit, MessageBoxResult::Yes, true},
                      TrayCase{"menu_dismissed", TrayUse::DismissMenu, std::nullopt, false}),
    CaseName());

TEST_F(GameWindowTest, AnotherIconsEventsChangeNothing) {
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView&) {
        window.ShowWindow(platform::ShowCommand::Hide);
        // Icon 8 is not the window's, so its activation, menu picks and dismissal change nothing.
        dialogOwner->OnTrayActivated(8);
        dialogOwner->OnTrayMenuCommand(8, 15);
        dialogOwner->OnTrayMenuCommand(8, 17);
        dialogOwner->OnTrayMenuDismissed(8);
        EXPECT_FALSE(window.IsVisible());
        EXPECT_TRUE(Ui().MessageBoxes().empty());
        // The menu holds only 15 and 17, so 16 cannot be picked.
        EXPECT_FALSE(Ui().PickTrayMenuItem(7, 16)) << "no such item: a tray offers no way to pick it";
        window.EndModal(platform::DialogResult::Cancel);
    });
}

TEST_F(GameWindowTest, MinimiseHidesUntilTheTrayBringsItBackMaximised) {
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        window.ShowWindow(platform::ShowCommand::Restore);
        // OnSize with Restored lays the page out in the 1254 x 696 client area.
        window.Events().OnSize(platform::SizeType::Restored, {1254, 696});
        EXPECT_EQ(view.GetRect(), (platform::Rect{3, 39, 1251, 693})) << "the page fills the client area";
        // Minimising while the tray is shown hides the window; activating the icon brings it back
        // maximised.
        window.Events().OnSize(platform::SizeType::Minimized, {1254, 696});
        EXPECT_FALSE(window.IsVisible());
        EXPECT_TRUE(Ui().ActivateTrayIcon(7));
        EXPECT_TRUE(window.IsVisible());
        EXPECT_TRUE(window.IsMaximized());
        window.EndModal(platform::DialogResult::Cancel);
    });
}

// Minimising hides the window only while a tray shows the icon that brings it back.
TEST_F(GameWindowTest, MinimiseHidesOnlyWhileATrayShowsTheIcon) {
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView&) {
        Ui().SetTrayShown(false);
        window.ShowWindow(platform::ShowCommand::Minimize);
        EXPECT_TRUE(window.IsVisible()) << "no tray: an ordinary minimised window, still in the taskbar";

        window.ShowWindow(platform::ShowCommand::ShowMaximized);
        Ui().SetTrayShown(true);
        EXPECT_TRUE(window.IsVisible()) << "a tray appearing changes nothing on screen";
        window.ShowWindow(platform::ShowCommand::Minimize);
        EXPECT_FALSE(window.IsVisible());

        // Taking the tray away while the window is hidden shows the window again, maximised and in
        // front.
        const int foregroundBefore = window.ForegroundCount();
        Ui().SetTrayShown(false);
        EXPECT_TRUE(window.IsVisible() && window.IsMaximized()) << "hidden in a tray that went away";
        EXPECT_GT(window.ForegroundCount(), foregroundBefore);
        window.EndModal(platform::DialogResult::Cancel);
    });
}

TEST_F(GameWindowTest, CacheClearingAsksThenReportsCompletion) {
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView&) {
        Ui().AnswerNextMessageBox(MessageBoxResult::No);
        // A No clears nothing and leaves a single question on record.
        dialogOwner->ClearBrowserCache();
        EXPECT_EQ(backend.webDataClears, 0);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].text, "确定清理浏览器缓存?");
        EXPECT_EQ(Ui().MessageBoxes()[0].caption, "清理提示");
        EXPECT_EQ(Ui().MessageBoxes()[0].owner, &window);

        // Held clears wait until the test runs their completion callback.
        backend.holdWebDataClears = true;
        Ui().AnswerNextMessageBox(MessageBoxResult::Yes);
        dialogOwner->ClearBrowserCache();
        EXPECT_EQ(backend.webDataClears, 1);
        EXPECT_EQ(Ui().MessageBoxes().size(), 2u) << "no completion before the data is gone";
        // Running the held callback is what brings up the completion box.
        backend.heldWebDataClears.at(0)();
        ASSERT_EQ(Ui().MessageBoxes().size(), 3u);
        EXPECT_EQ(Ui().MessageBoxes()[2].text, "缓存清理完毕");
        EXPECT_EQ(Ui().MessageBoxes()[2].caption, "orvex-client");
        // The completion box offers only Ok and carries an exclamation icon.
        EXPECT_EQ(Ui().MessageBoxes()[2].buttons, platform::MessageBoxButtons::Ok);
        EXPECT_EQ(Ui().MessageBoxes()[2].icon, platform::MessageBoxIcon::Exclamation);
        window.EndModal(platform::DialogResult::Cancel);
    });
}

TEST_F(GameWindowTest, CrashedWebProcessReloadsTheGameWithinLimits) {
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        view.FinishLoad();
        // Five crashes in a row: the first three reload the game, and the last two show the error
        // page for it instead.
        for (int crash = 0; crash < 5; ++crash) {
            view.KillWebProcess();
        }
        EXPECT_EQ(view.NavigateCalls().size(), 1u + 3u) << "three reloads, then the loop stops";
        EXPECT_EQ(view.ErrorPages(), (std::vector<std::string>{kGame, kGame})) << "the error page instead";
        EXPECT_EQ(view.ErrorPageFailures().back(), platform::PageFailure::Kind::KeepsCrashing) << "says what happened";
        // Two minutes on, the earlier reloads are outside the last minute, so a crash reloads
        // again, for five navigations.
        backend.now += std::chrono::minutes(2);
        view.KillWebProcess();
        EXPECT_EQ(view.NavigateCalls().size(), 5u);
        EXPECT_EQ(view.NavigateCalls().back(), kGame);
        // The limit is over any minute: 40 s later two more fit, 30 s after those one more.
        backend.now += std::chrono::seconds(40);
        // With the reload at T = 2 minutes and two more at T + 40 s, three fall within one minute,
        // so the third crash here gets no reload and the count stays at seven.
        view.KillWebProcess();
        view.KillWebProcess();
        view.KillWebProcess();
        EXPECT_EQ(view.NavigateCalls().size(), 7u);
        // At T + 65 s the reload at T is 65 s old, so one more fits, for eight.
        backend.now += std::chrono::seconds(25);
        view.KillWebProcess();
        EXPECT_EQ(view.NavigateCalls().size(), 8u) << "the first of the three is over a minute old";
        window.EndModal(platform::DialogResult::Cancel);
    });
}

}  // namespace
