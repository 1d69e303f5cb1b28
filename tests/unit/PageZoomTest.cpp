#include <filesystem>
#include <fstream>

#include "LauncherScene.h"
#include "gamewnd/ZoomLevelStore.h"
#include "gamewnd/ZoomSteps.h"

namespace {

using platform::ZoomChange;
using platform::headless::HeadlessWebView;
using platform::headless::HeadlessWindow;
using platform::headless::PageAnswer;

// Up from the smallest level to the largest, and down again, the browsers' list both ways; past
// either end the level stays; from a level between two, the nearer one that way.
TEST(ZoomSteps, TheBrowsersListUpAndDown) {
    const std::vector<int> list = {25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 500};
    std::vector<int> up{25};
    while (up.size() < 30 && NextZoomPercent(up.back(), ZoomChange::In) != up.back()) {
        up.push_back(NextZoomPercent(up.back(), ZoomChange::In));
    }
    EXPECT_EQ(up, list);
    std::vector<int> down{500};
    while (down.size() < 30 && NextZoomPercent(down.back(), ZoomChange::Out) != down.back()) {
        down.push_back(NextZoomPercent(down.back(), ZoomChange::Out));
    }
    EXPECT_EQ(down, std::vector<int>(list.rbegin(), list.rend()));
    EXPECT_EQ(NextZoomPercent(120, ZoomChange::In), 125);
    EXPECT_EQ(NextZoomPercent(120, ZoomChange::Out), 110);
    EXPECT_EQ(NextZoomPercent(300, ZoomChange::Reset), 100);
    EXPECT_DOUBLE_EQ(ZoomFactor(33), 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(ZoomFactor(67), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(ZoomFactor(125), 1.25);
}

struct ParseCase {
    const char* name;
    std::string text;
    std::vector<ZoomLevelStore::Level> levels;
    std::size_t ignored;
};

class ZoomLevelParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ZoomLevelParsing, KeepsOnlyWholeLevelsInRange) {
    const ZoomLevelStore::Parsed parsed = ZoomLevelStore::Parse(GetParam().text);
    EXPECT_EQ(parsed.levels, GetParam().levels);
    EXPECT_EQ(parsed.ignored, GetParam().ignored);
}

const std::string kA = "http://127.0.0.1:8080";
const std::string kB = "https://game.example";

INSTANTIATE_TEST_SUITE_P(
    Lines, ZoomLevelParsing,
    ::testing::Values(
        ParseCase{"LevelsCommentsAndBlankLines", "# levels\n\n" + kA + "=125\r\n" + kB + "=33\n", {{kA, 125}, {kB, 33}}, 0},
        ParseCase{"TheEndsOfTheRange", kA + "=25\n" + kB + "=500", {{kA, 25}, {kB, 500}}, 0},
        ParseCase{"OutOfRange", kA + "=24\n" + kB + "=501\n" + kA + "=1000\n" + kB + "=0", {}, 4},
        ParseCase{"NoWholeNumber", kA + "=12a\n" + kA + "=+125\n" + kA + "= 125\n" + kA + "=1.5\n" + kA + "=", {}, 5},
        ParseCase{"NoOrigin", "=125\ngame.example=125\n" + kA + "\nhttp://a b=125\n", {}, 4},
        ParseCase{"TheLaterLineOfAnOriginWins", kA + "=125\n" + kB + "=150\n" + kA + "=200\n", {{kB, 150}, {kA, 200}}, 0},
        ParseCase{"GarbageBesideALevel", std::string("\x01\xff\xfe=\n", 5) + kA + "=150\n", {{kA, 150}}, 1}),
    CaseName());

// The client from the sign-in page into the game window, whose levels are kept in the test's
// own state folder.
class PageZoomTest : public LauncherFixture {
protected:
    void SetUp() override {
        LauncherFixture::SetUp();
        backend.environment["XDG_STATE_HOME"] = (InstallDirectory() / "state").string();
    }

    std::filesystem::path StoreFile() const { return InstallDirectory() / "state" / "varnholt" / "page-zoom.ini"; }

    std::string StoredText() const {
        std::ifstream in(StoreFile(), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    void WriteStore(const std::string& text) const {
        std::filesystem::create_directories(StoreFile().parent_path());
        std::ofstream(StoreFile(), std::ios::binary) << text;
    }

    std::vector<std::string> Warnings() const {
        std::vector<std::string> found;
        for (const auto& [level, line] : backend.logLines) {
            if (level == platform::LogLevel::Warning && line.find("zoom") != std::string::npos) found.push_back(line);
        }
        return found;
    }

    // Signs in (the sign-in view's page asks for a zoom first) and runs `inGame` in the game window.
    void RunGame(const std::string& entry, const std::function<void(HeadlessWebView&)>& inGame) {
        RunGameWindow(entry, [&](HeadlessWindow&, HeadlessWebView& view) { inGame(view); });
    }
    void RunGameWindow(const std::string& entry, const std::function<void(HeadlessWindow&, HeadlessWebView&)>& inGame) {
        RunClient(
            [&](LauncherScene& scene) {
                scene.LoadStartPage();
                scene.view.AskZoom(ZoomChange::In, PageAnswer::Leaves);
                EXPECT_EQ(scene.view.PageZoom(), 1.0) << "the sign-in page keeps its place in the picture";
                EXPECT_FALSE(scene.view.RequestNavigation(entry));
            },
            [&](HeadlessWindow& window) {
                ASSERT_NE(window.WebViewAt(0), nullptr);
                HeadlessWebView& view = *window.WebViewAt(0);
                view.FinishLoad();
                inGame(window, view);
            });
    }
};

const std::string kEntry = "http://portal:8080/game/play.html?server_id=S1";
const std::string kPortal = "http://portal:8080";

// The player's steps that the page leaves change the game's level and keep it for its origin;
// a step the page cancels changes nothing. Another origin shows at its own level.
TEST_F(PageZoomTest, ThePlayersStepsTheGameLeavesAreKeptForItsOrigin) {
    RunGame(kEntry, [&](HeadlessWebView& view) {
        EXPECT_EQ(view.PageZoom(), 1.0);
        view.AskZoom(ZoomChange::In, PageAnswer::Leaves);
        view.AskZoom(ZoomChange::In, PageAnswer::Leaves);
        EXPECT_EQ(view.PageZoom(), 1.25);
        view.AskZoom(ZoomChange::Out, PageAnswer::Cancels);
        EXPECT_EQ(view.PageZoom(), 1.25) << "a game that cancels the wheel or the keys zooms itself";
        EXPECT_EQ(view.ShownZoomLevels(), (std::vector<double>{1.1, 1.25}));
        // Written once the steps rest, not at each of them.
        EXPECT_EQ(StoredText(), "") << "written before the steps came to rest";
        EXPECT_EQ(backend.WaitingTimers(), 1u);
        EXPECT_EQ(backend.RunTimers(), 1u);
        EXPECT_EQ(StoredText(), "# The player's page zoom of each game, in percent.\n" + kPortal + "=125\n");

        ASSERT_TRUE(view.RequestNavigation("https://other.example/next.html"));
        view.FinishLoad();
        EXPECT_EQ(view.PageZoom(), 1.0) << "the other origin's own level";
        ASSERT_TRUE(view.RequestNavigation(kEntry));
        view.FinishLoad();
        EXPECT_EQ(view.PageZoom(), 1.25);

        view.AskZoom(ZoomChange::Reset, PageAnswer::Leaves);
        EXPECT_EQ(view.PageZoom(), 1.0);
    });
    // The client's end writes what had not come to rest.
    EXPECT_EQ(StoredText(), "# The player's page zoom of each game, in percent.\n") << "100 % needs no line";
    ASSERT_FALSE(backend.timerDelays.empty());
    EXPECT_EQ(backend.timerDelays.front(), std::chrono::milliseconds(500));
}

// The close's restart starts a client that reads the levels: a step that had not come to rest
// yet is on disk before that client starts.
TEST_F(PageZoomTest, TheLevelsAreOnDiskBeforeTheClosesRestart) {
    std::string storedAtSpawn;
    backend.onSpawn = [&](const platform::headless::SpawnRecord&) { storedAtSpawn = StoredText(); };
    RunGameWindow(kEntry, [&](HeadlessWindow& window, HeadlessWebView& view) {
        view.AskZoom(ZoomChange::In, PageAnswer::Leaves);
        Ui().AnswerNextMessageBox(platform::MessageBoxResult::Yes);
        window.Events().OnCloseRequested();
    });
    ASSERT_EQ(backend.spawns.size(), 1u);
    EXPECT_EQ(storedAtSpawn, "# The player's page zoom of each game, in percent.\n" + kPortal + "=110\n");
}

// A later start finds the levels; a level out of range or unreadable is left out with one
// line in the log, and the game shows at 100 %.
TEST_F(PageZoomTest, ALaterStartFindsTheLevelAndIgnoresABadOne) {
    WriteStore("# levels\n" + kPortal + "=150\nhttps://other.example=900\nhttps://third.example=abc\n");
    RunGame(kEntry, [&](HeadlessWebView& view) {
        EXPECT_EQ(view.PageZoom(), 1.5);
        EXPECT_EQ(view.ShownZoomLevels(), std::vector<double>{1.5}) << "the player sees why the game is larger";
        ASSERT_EQ(Warnings().size(), 1u);
        EXPECT_NE(Warnings()[0].find("other.example=900"), std::string::npos) << Warnings()[0];
        ASSERT_TRUE(view.RequestNavigation("https://other.example/"));
        view.FinishLoad();
        EXPECT_EQ(view.PageZoom(), 1.0);
    });
}

// The store keeps a hundred games: of a file of 101 the oldest line is left out at the start;
// a new game's level then pushes the next oldest out, a change of a kept one moves it last and
// pushes nothing out, and back at 100 % a game's line goes.
TEST_F(PageZoomTest, AHundredGamesAreKeptAndTheOldestGoesFirst) {
    const auto origin = [](int n) { return "https://game" + std::to_string(n) + ".example"; };
    std::string stored;
    for (int n = 0; n <= 100; ++n) stored += origin(n) + "=110\n";
    WriteStore(stored);
    RunGame(kEntry, [&](HeadlessWebView& view) {
        for (const auto& [n, level] : {std::pair{0, 1.0}, std::pair{1, 1.1}, std::pair{100, 1.1}}) {
            ASSERT_TRUE(view.RequestNavigation(origin(n) + "/"));
            view.FinishLoad();
            EXPECT_EQ(view.PageZoom(), level) << origin(n);
        }
        ASSERT_TRUE(view.RequestNavigation(kEntry));
        view.FinishLoad();
        view.AskZoom(ZoomChange::In, PageAnswer::Leaves);  // the 101st game
        ASSERT_TRUE(view.RequestNavigation(origin(2) + "/"));
        view.FinishLoad();
        view.AskZoom(ZoomChange::In, PageAnswer::Leaves);  // a kept one, changed
        ASSERT_TRUE(view.RequestNavigation(origin(3) + "/"));
        view.FinishLoad();
        view.AskZoom(ZoomChange::Reset, PageAnswer::Leaves);  // a kept one, back at 100 %
    });
    std::string expected = "# The player's page zoom of each game, in percent.\n";
    for (int n = 4; n <= 100; ++n) expected += origin(n) + "=110\n";
    expected += kPortal + "=110\n" + origin(2) + "=125\n";
    EXPECT_EQ(StoredText(), expected);
}

// A store that cannot be read or written: the game zooms all the same, for this run, with one
// line in the log each.
TEST_F(PageZoomTest, AStoreThatCannotBeUsedLeavesTheZoomForThisRun) {
    std::filesystem::create_directories(StoreFile());  // a folder where the file should be
    RunGame(kEntry, [&](HeadlessWebView& view) {
        view.AskZoom(ZoomChange::Out, PageAnswer::Leaves);
        backend.RunTimers();
        view.AskZoom(ZoomChange::Out, PageAnswer::Leaves);
        backend.RunTimers();
        EXPECT_EQ(view.PageZoom(), 0.8);
        ASSERT_EQ(Warnings().size(), 2u) << "one when read, one when first written";
        EXPECT_NE(Warnings()[0].find("could not be read"), std::string::npos);
        EXPECT_NE(Warnings()[1].find("could not be stored"), std::string::npos);
    });
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(StoreFile().parent_path())) {
        left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(left, std::vector<std::string>{"page-zoom.ini"}) << "no temporary file left behind";
}

}  // namespace
