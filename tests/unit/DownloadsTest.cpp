// Files that pages send: the names they may take in the player's folder, and when the player
// is asked about them.
#include <fstream>
#include <set>

#include "LauncherScene.h"
#include "browser/DownloadName.h"
#include "gamewnd/ChtmlbrowserDlg.h"

namespace {

using platform::DownloadOffer;
using platform::MessageBoxResult;
using platform::UserGesture;
using platform::headless::HeadlessWebView;
using platform::headless::HeadlessWindow;
using std::chrono::seconds;

TEST(DownloadName, KeepsOnlyWhatIsSafeToCreateInTheFolder) {
    const std::string longName(300, 'n');
    const std::string longCjk = std::string(253, 'a') + "游";  // 256 bytes: the cut falls inside the character
    struct Case {
        std::string suggested;
        std::string expected;
    } const cases[] = {
        {"map.zip", "map.zip"},
        {"../../.bashrc", "bashrc"},
        {"/etc/passwd", "passwd"},
        {"C:\\Users\\x\\evil.exe", "evil.exe"},
        {".hidden", "hidden"},
        {"...", "下载"},
        {"", "下载"},
        {"a/", "下载"},
        {"trailing. . ", "trailing"},
        {"tab\there\nline\x7f", "tab_here_line_"},
        {"风暴要塞 补丁.zip", "风暴要塞 补丁.zip"},
        {longName, std::string(255, 'n')},
        {longCjk, std::string(253, 'a')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeDownloadName(c.suggested), c.expected) << c.suggested;
    }
}

TEST(DownloadName, NeverTakesANameThatIsTaken) {
    std::set<std::string> taken;
    const auto isTaken = [&](const std::string& path) { return taken.count(path) > 0; };
    EXPECT_EQ(UnusedDownloadPath("/d", "map.zip", isTaken), "/d/map.zip");
    taken = {"/d/map.zip", "/d/map (1).zip"};
    EXPECT_EQ(UnusedDownloadPath("/d/", "map.zip", isTaken), "/d/map (2).zip");
    taken = {"/d/README"};
    EXPECT_EQ(UnusedDownloadPath("/d", "README", isTaken), "/d/README (1)");
    // A long name still fits with its number, and keeps its extension.
    const std::string longName = std::string(251, 'n') + ".zip";
    taken = {"/d/" + longName};
    const auto numbered = UnusedDownloadPath("/d", longName, isTaken);
    ASSERT_TRUE(numbered.has_value());
    EXPECT_LE(numbered->size() - 3, 255u);
    EXPECT_TRUE(numbered->ends_with(" (1).zip")) << *numbered;
    // Every number taken: no name at all, never an old file.
    EXPECT_EQ(UnusedDownloadPath("/d", "x", [](const std::string&) { return true; }), std::nullopt);
}

// The game window on screen, offered files by its page.
class GameWindowDownloadsTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        folder = InstallDirectory() / "Downloads";
        std::filesystem::create_directories(folder);
        dialogOwner = std::make_unique<ChtmlbrowserDlg>();
        backend.now = std::chrono::system_clock::time_point(seconds(1'000'000));
    }
    void TearDown() override {
        dialogOwner.reset();
        HeadlessFixture::TearDown();
    }

    void RunGameWindow(const std::function<void(HeadlessWindow&, HeadlessWebView&)>& during) {
        app.m_strGameUrl = "http://portal/game/play.html";
        Ui().ScriptModalRun([&](HeadlessWindow& window) {
            ASSERT_NE(window.WebViewAt(0), nullptr);
            window.WebViewAt(0)->FinishLoad();
            during(window, *window.WebViewAt(0));
            window.EndModal(platform::DialogResult::Cancel);
        });
        dialogOwner->DoModal();
    }

    DownloadOffer Offer(const std::string& name, UserGesture gesture = UserGesture::Present) const {
        return {.address = "http://files.example/get/" + name + "?token=secret",
                .host = "files.example",
                .suggestedName = name,
                .size = 2'500'000,
                .folder = folder.string(),
                .gesture = gesture};
    }

    std::size_t Questions() {
        std::size_t count = 0;
        for (const auto& box : Ui().MessageBoxes()) count += box.caption == "下载文件" ? 1 : 0;
        return count;
    }

    std::size_t WarningsWith(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& [level, line] : backend.logLines) {
            count += level == platform::LogLevel::Warning && line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    COrvexClientApp app;
    std::unique_ptr<ChtmlbrowserDlg> dialogOwner;
    std::filesystem::path folder;
};

TEST_F(GameWindowDownloadsTest, ThePlayerIsAskedAndAFileIsSavedOnlyUnderANewName) {
    std::ofstream(folder / "map.zip") << "an older map";
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        Ui().AnswerNextMessageBox(MessageBoxResult::Save);
        const auto path = view.OfferDownload(Offer("map.zip"));
        EXPECT_EQ(path, (folder / "map (1).zip").string()) << "the older map stays";
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        const auto& question = Ui().MessageBoxes()[0];
        EXPECT_EQ(question.owner, &window);
        EXPECT_EQ(question.caption, "下载文件");
        EXPECT_EQ(question.buttons, platform::MessageBoxButtons::SaveCancel);
        // Each value in its place of the catalogue's text.
        EXPECT_EQ(question.text, "页面要下载一个文件。\n\n文件名：map.zip\n大小：2.4 MB\n来自：files.example\n\n保存到“" +
                                     folder.string() + "”？");

        Ui().AnswerNextMessageBox(MessageBoxResult::Cancel);
        EXPECT_EQ(view.OfferDownload(Offer("other.zip")), std::nullopt);

        view.FinishDownload(*path, platform::DownloadOutcome::Saved);
        ASSERT_EQ(Ui().MessageBoxes().size(), 3u);
        EXPECT_EQ(Ui().MessageBoxes()[2].caption, "下载完成");
        EXPECT_NE(Ui().MessageBoxes()[2].text.find(*path), std::string::npos) << "says where it is";
        view.FinishDownload(*path, platform::DownloadOutcome::Failed);
        EXPECT_EQ(Ui().MessageBoxes()[3].caption, "下载失败");
        EXPECT_EQ(view.NavigateCalls().size(), 1u) << "the game page stays where it is";
        EXPECT_TRUE(view.ErrorPages().empty());
    });
}

// Unasked, a page gets one question in thirty seconds, logged once a page load; clicked, three
// in ten seconds, as new windows; and one question at a time.
TEST_F(GameWindowDownloadsTest, ThePlayerIsAskedAFewTimesAtMost) {
    RunGameWindow([&](HeadlessWindow&, HeadlessWebView& view) {
        for (int i = 0; i < 5; ++i) view.OfferDownload(Offer("loop.bin", UserGesture::Absent));
        EXPECT_EQ(Questions(), 1u);
        EXPECT_EQ(WarningsWith("sends more files"), 1u) << "once for the page";
        backend.now += seconds(29);
        view.OfferDownload(Offer("loop.bin", UserGesture::Absent));
        EXPECT_EQ(Questions(), 1u);
        backend.now += seconds(1);
        view.OfferDownload(Offer("loop.bin", UserGesture::Absent));
        EXPECT_EQ(Questions(), 2u) << "thirty seconds on";

        for (int i = 0; i < 5; ++i) view.OfferDownload(Offer("clicked.bin"));
        EXPECT_EQ(Questions(), 5u) << "three clicked files at once";
        view.OfferDownload(Offer("loop.bin", UserGesture::Absent));
        EXPECT_EQ(WarningsWith("sends more files"), 1u);
        view.Navigate("http://portal/game/play.html");
        view.FinishLoad();
        view.OfferDownload(Offer("loop.bin", UserGesture::Absent));
        EXPECT_EQ(WarningsWith("sends more files"), 2u) << "the page loaded again";

        // While the player is asked, the page goes on and sends another: it is dropped.
        backend.now += seconds(60);
        std::optional<std::string> offeredMeanwhile{"unset"};
        bool offered = false;
        Ui().OnMessageBox([&](const platform::headless::RecordedMessageBox&) {
            if (!std::exchange(offered, true)) offeredMeanwhile = view.OfferDownload(Offer("meanwhile.bin"));
        });
        Ui().AnswerNextMessageBox(MessageBoxResult::Save);
        EXPECT_TRUE(view.OfferDownload(Offer("first.bin")).has_value());
        Ui().OnMessageBox(nullptr);
        EXPECT_EQ(offeredMeanwhile, std::nullopt);
        EXPECT_EQ(Questions(), 6u);
    });
}

TEST_F(GameWindowDownloadsTest, NoFolderNoFile) {
    RunGameWindow([&](HeadlessWindow&, HeadlessWebView& view) {
        DownloadOffer offer = Offer("map.zip");
        offer.folder.clear();
        EXPECT_EQ(view.OfferDownload(offer), std::nullopt);
        EXPECT_EQ(Questions(), 0u);
        EXPECT_EQ(WarningsWith("no folder for downloads"), 1u);
    });
}

class SignInPageDownloadsTest : public LauncherFixture {};

TEST_F(SignInPageDownloadsTest, TheSignInPageAsksAboveTheLauncher) {
    const std::string folder = InstallDirectory().string();
    RunLauncherOnly([&](LauncherScene& scene) {
        scene.LoadStartPage();
        Ui().AnswerNextMessageBox(MessageBoxResult::Save);
        const auto path = scene.view.OfferDownload({.address = "http://portal/notes.txt",
                                                    .host = "portal",
                                                    .suggestedName = "notes.txt",
                                                    .size = std::nullopt,
                                                    .folder = folder,
                                                    .gesture = UserGesture::Present});
        EXPECT_EQ(path, folder + "/notes.txt");
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].owner, &scene.panelWindow);
        EXPECT_NE(Ui().MessageBoxes()[0].text.find("大小：未知"), std::string::npos);
        EXPECT_EQ(scene.view.StopCount(), 0) << "the sign-in page goes on";
        scene.launcher.Events().OnCloseRequested();
    });
}

}  // namespace
