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

// 100 characters of three bytes each, and an extension.
const std::string kLongCjkName = [] {
    std::string name;
    for (int i = 0; i < 100; ++i) name += "风";
    return name + ".zip";
}();

bool IsValidUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

TEST(DownloadName, KeepsOnlyWhatIsSafeToCreateInTheFolder) {
    const std::string longName(300, 'n');
    const std::string longCjk = std::string(253, 'a') + "游";  // 256 bytes: the cut falls inside the character
    std::string cutCjk;
    for (int i = 0; i < 80; ++i) cutCjk += "风";
    struct Case {
        std::string suggested;
        std::size_t longest;
        std::string expected;
    } const cases[] = {
        {"map.zip", 255, "map.zip"},
        {"../../.bashrc", 255, "bashrc"},
        {"/etc/passwd", 255, "passwd"},
        {"C:\\Users\\x\\evil.exe", 255, "evil.exe"},
        {".hidden", 255, "hidden"},
        {"...", 255, "下载"},
        {"", 255, "下载"},
        {"a/", 255, "下载"},
        {"trailing. . ", 255, "trailing"},
        {"tab\there\nline\x7f", 255, "tab_here_line_"},
        {"风暴要塞 补丁.zip", 255, "风暴要塞 补丁.zip"},
        {longName, 255, std::string(255, 'n')},
        {longCjk, 255, std::string(253, 'a')},
        // Room for the engine's suffix while the file comes in: cut between characters, the
        // extension kept.
        {kLongCjkName, 244, cutCjk + ".zip"},
        {longName + ".tar.gz", 244, std::string(241, 'n') + ".gz"},
        // A long tail after the dot is no extension.
        {"a." + longName, 244, "a." + std::string(242, 'n')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SafeDownloadName(c.suggested, c.longest), c.expected) << c.suggested << " in " << c.longest;
    }
}

TEST(DownloadName, NeverTakesANameThatIsTaken) {
    std::set<std::string> taken;
    const auto isTaken = [&](const std::string& path) { return taken.count(path) > 0; };
    EXPECT_EQ(UnusedDownloadPath("/d", "map.zip", 255, isTaken), "/d/map.zip");
    taken = {"/d/map.zip", "/d/map (1).zip"};
    EXPECT_EQ(UnusedDownloadPath("/d/", "map.zip", 255, isTaken), "/d/map (2).zip");
    taken = {"/d/README"};
    EXPECT_EQ(UnusedDownloadPath("/d", "README", 255, isTaken), "/d/README (1)");
    // A long name still fits with its number, cut between characters, and keeps its extension.
    const std::string longName = SafeDownloadName(kLongCjkName, 244);
    taken = {"/d/" + longName};
    const auto numbered = UnusedDownloadPath("/d", longName, 244, isTaken);
    ASSERT_TRUE(numbered.has_value());
    EXPECT_LE(numbered->size() - 3, 244u);
    EXPECT_TRUE(numbered->ends_with(" (1).zip")) << *numbered;
    EXPECT_TRUE(IsValidUtf8(*numbered)) << *numbered;
    // Every number taken: no name at all, never an old file.
    EXPECT_EQ(UnusedDownloadPath("/d", "x", 255, [](const std::string&) { return true; }), std::nullopt);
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
                .unusableFolder = std::nullopt,
                .longestName = 244,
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

// A file the player clicked for is asked about with Save as the answer Enter gives, at once;
// one the page sends by itself, with Cancel, and only once the question has been on screen a
// moment, so that the keys of a player typing in the game answer nothing. What became of a
// saved file comes at a moment nobody chose: it takes keys only after a moment too.
TEST_F(GameWindowDownloadsTest, OnlyAClickedFileIsSavedWithEnterAndKeysMeantForTheGameAnswerNothing) {
    struct Case {
        UserGesture gesture;
        MessageBoxResult defaultAnswer;
        platform::MessageBoxInput input;
    } const cases[] = {
        {UserGesture::Present, MessageBoxResult::Save, platform::MessageBoxInput::AtOnce},
        {UserGesture::Absent, MessageBoxResult::Cancel, platform::MessageBoxInput::AfterAMoment},
    };
    RunGameWindow([&](HeadlessWindow&, HeadlessWebView& view) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.gesture == UserGesture::Present ? "clicked" : "unasked");
            Ui().AnswerNextMessageBox(MessageBoxResult::Save);
            const auto path = view.OfferDownload(Offer("map.zip", c.gesture));
            ASSERT_TRUE(path.has_value());
            const auto& question = Ui().MessageBoxes().back();
            EXPECT_EQ(question.answering.defaultAnswer, c.defaultAnswer);
            EXPECT_EQ(question.answering.input, c.input);
            view.FinishDownload(*path, platform::DownloadOutcome::Saved);
            EXPECT_EQ(Ui().MessageBoxes().back().caption, "下载完成");
            EXPECT_EQ(Ui().MessageBoxes().back().answering.input, platform::MessageBoxInput::AfterAMoment);
        }
    });
}

// A save that failed says why when the engine knows, and never that it was saved.
TEST_F(GameWindowDownloadsTest, AFailedSaveSaysWhy) {
    using platform::DownloadOutcome;
    struct Case {
        DownloadOutcome outcome;
        std::string reason;  // what the player reads below the path; empty: nothing more
        std::string logged;
    } const cases[] = {
        {DownloadOutcome::Failed, "", "the engine gave no reason"},
        {DownloadOutcome::BrokenOff, "与服务器的连接在文件完整到达之前中断了。", "broke off"},
        {DownloadOutcome::NoSpace, "磁盘上已没有剩余空间。", "no space left"},
        {DownloadOutcome::NotWritable, "该文件夹不允许写入文件。", "may not be written"},
    };
    RunGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        const std::string path = (folder / "map.zip").string();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.logged);
            view.FinishDownload(path, c.outcome);
            const auto& box = Ui().MessageBoxes().back();
            EXPECT_EQ(box.owner, &window);
            EXPECT_EQ(box.caption, "下载失败");
            EXPECT_EQ(box.icon, platform::MessageBoxIcon::Exclamation);
            EXPECT_EQ(box.text, "文件未能保存：\n" + path + (c.reason.empty() ? "" : "\n\n" + c.reason));
            EXPECT_EQ(WarningsWith(c.logged), 1u);
        }
    });
}

// No folder can take files: the player is told, with the system's reason for the desktop's
// folder; one that the backend passed over for another is named in the question.
TEST_F(GameWindowDownloadsTest, AnUnusableFolderIsToldToThePlayer) {
    RunGameWindow([&](HeadlessWindow&, HeadlessWebView& view) {
        DownloadOffer offer = Offer("map.zip");
        offer.folder.clear();
        offer.unusableFolder = platform::UnusableFolder{"/home/p/游戏下载", "Not a directory"};
        EXPECT_EQ(view.OfferDownload(offer), std::nullopt);
        EXPECT_EQ(Questions(), 0u);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u);
        EXPECT_EQ(Ui().MessageBoxes()[0].caption, "下载失败");
        EXPECT_EQ(Ui().MessageBoxes()[0].text,
                  "文件“map.zip”无法保存：没有可用的下载文件夹。\n\n你的下载文件夹“/home/p/游戏下载”无法使用：Not a directory。");
        EXPECT_EQ(WarningsWith("no folder for downloads"), 1u);

        offer.folder = folder.string();
        Ui().AnswerNextMessageBox(MessageBoxResult::Save);
        EXPECT_EQ(view.OfferDownload(offer), (folder / "map.zip").string());
        EXPECT_TRUE(Ui().MessageBoxes().back().text.ends_with(
            "保存到“" + folder.string() + "”？\n\n你的下载文件夹“/home/p/游戏下载”无法使用：Not a directory。"))
            << Ui().MessageBoxes().back().text;
        EXPECT_EQ(WarningsWith("cannot be used"), 2u);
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
                                                    .unusableFolder = std::nullopt,
                                                    .longestName = 255,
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
