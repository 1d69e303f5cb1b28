#include "GameFramePictures.h"
#include "HeadlessFixture.h"
#include "RecordingPainter.h"
#include "gamewnd/ChtmlbrowserDlg.h"
#include "platform/headless/HeadlessWebView.h"

namespace {

using platform::FullScreen;
using platform::HitTestCode;
using platform::Key;
using platform::Point;
using platform::Rect;
using platform::SizeType;
using platform::headless::HeadlessWebView;
using platform::headless::HeadlessWindow;

// What the frame leaves of the window to the page, and how the window shows it.
struct FrameState {
    std::vector<platform::FrameButton> buttons;
    platform::Region region;
    Rect view;
    bool operator==(const FrameState&) const = default;
    friend void PrintTo(const FrameState& state, std::ostream* os) {
        *os << state.buttons.size() << " buttons, " << state.region.size() << " region rows, view "
            << state.view.left << "," << state.view.top << "-" << state.view.right << "," << state.view.bottom;
    }
};

class FullScreenTest : public HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        AddGameFramePictures(backend);
        game = std::make_unique<ChtmlbrowserDlg>();
    }
    void TearDown() override {
        game.reset();
        HeadlessFixture::TearDown();
    }

    // Runs the game window, maximised on a 1600 x 900 screen, while `during` acts.
    void WithGameWindow(const std::function<void(HeadlessWindow&, HeadlessWebView&)>& during) {
        app.m_strGameUrl = "http://portal/game/play.html";
        Ui().ScriptModalRun([&](HeadlessWindow& window) {
            window.ResizeTo({1600, 900}, SizeType::Maximized);
            ASSERT_NE(window.WebViewAt(0), nullptr);
            during(window, *window.WebViewAt(0));
            if (window.IsModalRunning()) {
                window.EndModal(platform::DialogResult::Cancel);
            }
        });
        game->DoModal();
    }

    static FrameState Frame(const HeadlessWindow& window, const HeadlessWebView& view) {
        return {window.FrameButtons(), window.WindowRegion(), view.GetRect()};
    }

    COrvexClientApp app;
    std::unique_ptr<ChtmlbrowserDlg> game;
};

enum class Way { PageElement, F11, PageEscape };

struct FullScreenCase {
    const char* name;
    Way in;
    Way out;
    friend void PrintTo(const FullScreenCase& c, std::ostream* os) { *os << c.name; }
};

class FullScreenWaysTest : public FullScreenTest, public ::testing::WithParamInterface<FullScreenCase> {
protected:
    static void Act(Way way, HeadlessWindow& window, HeadlessWebView& view) {
        switch (way) {
            case Way::PageElement: view.EnterPageFullScreen(); break;
            case Way::F11: window.PressKey(Key::F11); break;
            case Way::PageEscape: view.LeavePageFullScreen(); break;
        }
    }
};

// In full screen the page has the whole window, whatever size the window manager gives it;
// out of it, the frame is back as it was, and the page's element is out too.
TEST_P(FullScreenWaysTest, ThePageHasTheWholeWindowUntilTheFrameComesBackAsItWas) {
    const FullScreenCase& c = GetParam();
    WithGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        const FrameState before = Frame(window, view);
        ASSERT_EQ(before.view, (Rect{3, 39, 1597, 897}));
        ASSERT_FALSE(before.buttons.empty());
        ASSERT_FALSE(before.region.empty());

        Act(c.in, window, view);
        EXPECT_EQ(window.FullScreenState(), FullScreen::On);
        const FrameState alone{{}, {}, {0, 0, 1600, 900}};
        EXPECT_EQ(Frame(window, view), alone) << "no buttons, no rounded corners, the page over everything";
        window.ResizeTo({1920, 1080}, SizeType::Maximized);
        EXPECT_EQ(Frame(window, view), (FrameState{{}, {}, {0, 0, 1920, 1080}}));
        EXPECT_EQ(view.LoadingIndication(), std::optional(view.GetRect())) << "the page's place, until it paints";

        Act(c.out, window, view);
        EXPECT_EQ(window.FullScreenState(), FullScreen::Off);
        EXPECT_FALSE(view.IsPageFullScreen());
        window.ResizeTo({1600, 900}, SizeType::Maximized);
        EXPECT_EQ(Frame(window, view), before);
        EXPECT_TRUE(window.IsVisible() && window.IsMaximized());
    });
}

INSTANTIATE_TEST_SUITE_P(Ways, FullScreenWaysTest,
                         ::testing::Values(FullScreenCase{"game_button_then_escape", Way::PageElement, Way::PageEscape},
                                           FullScreenCase{"game_button_then_F11", Way::PageElement, Way::F11},
                                           FullScreenCase{"F11_then_F11", Way::F11, Way::F11}),
                         CaseName());

// Nothing of the frame is left to answer the pointer or the keyboard, or to paint; a button
// lit when full screen began goes dark.
TEST_F(FullScreenTest, NothingOfTheFrameAnswersOrPaints) {
    WithGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        // Restored, the frame has edges too.
        window.ShowWindow(platform::ShowCommand::Restore);
        window.ResizeTo({1000, 700});
        const Point close{975, 15};
        game->OnNcMouseMove(HitTestCode::CloseButton, close);
        ASSERT_EQ(game->m_nHotButton, 110);

        view.EnterPageFullScreen();
        EXPECT_EQ(game->m_nHotButton, -1);
        EXPECT_EQ(game->m_buttons.at(110).FrameIndex(), 0);
        const std::vector<Point> frameParts = {close, {950, 15}, {930, 15}, {740, 15}, {400, 20}, {20, 20},
                                               {1, 400},  {500, 1},  {998, 698}, {500, 698}, {500, 400}};
        for (const Point point : frameParts) {
            EXPECT_EQ(game->OnHitTest(point), HitTestCode::Client) << point.x << "," << point.y;
        }
        EXPECT_EQ(game->OnHitTest({1000, 300}), HitTestCode::Nowhere);

        game->OnNcMouseMove(HitTestCode::Client, close);
        EXPECT_EQ(game->m_nHotButton, -1);
        EXPECT_EQ(game->OnNcLButtonDown(HitTestCode::Client, close), platform::NcHandling::DefaultProcessing);
        EXPECT_FALSE(game->m_buttons.at(110).m_bPressed);
        game->OnNcLButtonDown(HitTestCode::Client, {20, 20});
        EXPECT_TRUE(window.SystemMenuPoints().empty());
        game->OnNcLButtonDblClk(HitTestCode::Client, {400, 20});
        EXPECT_FALSE(window.IsMaximized()) << "no caption to double-click";
        window.ActivateFrameButton(112);
        window.DeliverFrameButtonPresses();
        EXPECT_TRUE(window.IsVisible()) << "no minimise button to press";
        EXPECT_TRUE(Ui().MessageBoxes().empty());

        RecordingPainter painter({1000, 700});
        game->OnNcPaint(painter);
        EXPECT_EQ(painter.excluded, (std::vector<Rect>{{0, 0, 1000, 700}})) << "the page's, all of it";
        EXPECT_TRUE(painter.images.empty());
        EXPECT_TRUE(painter.texts.empty());

        view.LeavePageFullScreen();
        EXPECT_EQ(game->OnHitTest(close), HitTestCode::CloseButton);
        EXPECT_EQ(game->OnHitTest({1, 400}), HitTestCode::Left);
        RecordingPainter framePainter({1000, 700});
        game->OnNcPaint(framePainter);
        EXPECT_FALSE(framePainter.images.empty());
    });
}

// F11 is the player's: the window alone goes full screen, and Escape stays the page's. There
// is one full screen: the page's element leaving it ends it, whoever began it.
TEST_F(FullScreenTest, InF11sFullScreenEscapeStaysThePages) {
    WithGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        EXPECT_EQ(game->PreTranslateKeyDown(Key::F11), platform::KeyDisposition::Discard);
        EXPECT_FALSE(view.IsPageFullScreen());
        EXPECT_EQ(game->PreTranslateKeyDown(Key::Escape), platform::KeyDisposition::DispatchToTarget);
        EXPECT_EQ(window.FullScreenState(), FullScreen::On);
        EXPECT_TRUE(window.IsModalRunning());

        view.EnterPageFullScreen();
        view.LeavePageFullScreen();
        EXPECT_EQ(window.FullScreenState(), FullScreen::Off);
    });
}

// Whatever brings a minimised window back finds the skinned window it knows.
TEST_F(FullScreenTest, MinimisingInFullScreenLeavesItAndTheTrayShowsTheSkinnedWindow) {
    WithGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        const FrameState before = Frame(window, view);
        view.EnterPageFullScreen();
        window.ShowWindow(platform::ShowCommand::Minimize);
        EXPECT_FALSE(window.IsVisible()) << "hidden in the tray";
        EXPECT_EQ(window.FullScreenState(), FullScreen::Off);
        EXPECT_FALSE(view.IsPageFullScreen());
        EXPECT_TRUE(Ui().ActivateTrayIcon(7));
        EXPECT_TRUE(window.IsVisible() && window.IsMaximized());
        EXPECT_EQ(Frame(window, view), before);
    });
}

// The window is shown in front as it is: the tray does not take the game out of full screen.
TEST_F(FullScreenTest, TheTraysShowBringsTheFullScreenWindowInFront) {
    WithGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        view.EnterPageFullScreen();
        const int foregroundBefore = window.ForegroundCount();
        EXPECT_TRUE(Ui().PickTrayMenuItem(7, 15));
        EXPECT_GT(window.ForegroundCount(), foregroundBefore);
        EXPECT_EQ(window.FullScreenState(), FullScreen::On);
        EXPECT_TRUE(view.IsPageFullScreen());
        EXPECT_TRUE(window.FrameButtons().empty());
    });
}

// The engine forgets a dead page's full screen without a word; the reloaded page starts in
// the skinned window, and F11 still works.
TEST_F(FullScreenTest, AWebProcessDyingInFullScreenTakesTheWindowOutOfIt) {
    WithGameWindow([&](HeadlessWindow& window, HeadlessWebView& view) {
        const FrameState before = Frame(window, view);
        view.FinishLoad();
        view.EnterPageFullScreen();
        view.KillWebProcess();
        EXPECT_EQ(window.FullScreenState(), FullScreen::Off);
        EXPECT_EQ(Frame(window, view), before);
        window.PressKey(Key::F11);
        EXPECT_EQ(window.FullScreenState(), FullScreen::On);
    });
}

}  // namespace
