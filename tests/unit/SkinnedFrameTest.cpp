/*
 * Tests the game window's painted frame: where its seven caption buttons sit and what they are
 * called, how hover, press, release, double-click and keyboard presses drive them, what hit tests
 * answer, how F6 moves the keys between page and caption, and what DrawFrame paints. Most tests
 * run inside WithGameWindow, which shows the window restored at 1000 x 700 and ends its modal loop
 * afterwards. Every coordinate below is for that size, with a 39-pixel caption and 3-pixel edges.
 * Button state lives in game->m_buttons, keyed by id, and the non-client mouse handlers change it
 * and ask the window for frame repaints.
 */
#include <libintl.h>

#include <cstdlib>
#include <optional>

#include "RecordingPainter.h"
#include "SkinnedFrameFixture.h"
#include "gamewnd/ChatDlg.h"
#include "platform/headless/HeadlessWebView.h"

namespace {

using platform::HitTestCode;
using platform::NcHandling;
using platform::Point;
using platform::Rect;
using platform::headless::HeadlessWindow;

// The text buttons (ids 10, 12, 13, 11 from left to right) are each 40 wide with 5-pixel gaps:
// 735, 780, 825, 870. A 16-pixel gap follows, then the 20-wide glyph buttons with 2-pixel gaps,
// ending at 990, which is 10 pixels short of the right edge.
TEST_F(SkinnedFrameTest, FinalButtonRectanglesAtWidth1000) {
    WithGameWindow([&](HeadlessWindow&) {
        const std::vector<std::pair<int, Rect>> expected = {
            {10, {735, 10, 775, 30}},  {12, {780, 10, 820, 30}},  {13, {825, 10, 865, 30}},
            {11, {870, 10, 910, 30}},  {112, {926, 10, 946, 30}}, {111, {948, 10, 968, 30}},
            {110, {970, 10, 990, 30}},
        };
        ASSERT_EQ(game->m_buttons.size(), expected.size());
        for (const auto& [id, rect] : expected) {
            EXPECT_EQ(Button(id).m_rect, rect) << id;
        }
        EXPECT_EQ(Button(10).m_strText, "官网");
        EXPECT_EQ(Button(11).m_strText, "充值");
        EXPECT_EQ(Button(12).m_strText, "刷新");
        EXPECT_EQ(Button(13).m_strText, "清理");
        // m_captionImages index 0 is the minimise button's face and index 2 is the close button's.
        EXPECT_EQ(Button(110).m_pImage, game->m_captionImages.at(2));
        EXPECT_EQ(Button(112).m_pImage, game->m_captionImages.at(0));
        // All four text buttons share one face, so comparing two of them compares the same
        // pointer.
        EXPECT_EQ(Button(10).m_pImage, Button(13).m_pImage) << "one shared face";
        EXPECT_EQ((std::tuple{Button(11).m_nTextRed, Button(11).m_nTextGreen, Button(11).m_nTextBlue}),
                  (std::tuple{217, 151, 87}));
    });
}

// FrameButtons lists the buttons in id order (10, 11, 12, 13, 110, 111, 112), not from left to
// right, each with its rectangle and the name the window reports for it.
TEST_F(SkinnedFrameTest, TheWindowKnowsWhereTheButtonsAreAndWhatTheyAreCalled) {
    WithGameWindow([&](HeadlessWindow& window) {
        using platform::FrameButton;
        const std::vector<FrameButton> restored = {
            {10, {735, 10, 775, 30}, "官网"},    {11, {870, 10, 910, 30}, "充值"},
            {12, {780, 10, 820, 30}, "刷新"},    {13, {825, 10, 865, 30}, "清理"},
            {110, {970, 10, 990, 30}, "关闭"},   {111, {948, 10, 968, 30}, "最大化"},
            {112, {926, 10, 946, 30}, "最小化"},
        };
        EXPECT_EQ(window.FrameButtons(), restored);
        // Maximised, the middle glyph restores, and the buttons follow the new width.
        window.ShowWindow(platform::ShowCommand::Maximize);
        // Maximised at 1600, every button shifts right by 600: the maximise button moves from 948
        // to 1548.
        window.ResizeTo({1600, 900}, platform::SizeType::Maximized);
        ASSERT_EQ(window.FrameButtons().size(), restored.size());
        // Index 5 is id 111 in that id order. Its name changes to the restore word while its id
        // stays the same.
        EXPECT_EQ(window.FrameButtons()[5], (FrameButton{111, {1548, 10, 1568, 30}, "还原"}));
        window.ShowWindow(platform::ShowCommand::Minimize);
        EXPECT_EQ(window.FrameButtons()[5].name, "还原") << "a minimised window keeps what it was";
        window.ShowWindow(platform::ShowCommand::Restore);
        window.ResizeTo({1000, 700}, platform::SizeType::Restored);
        EXPECT_EQ(window.FrameButtons(), restored);
    });
}

// CalcClientRect takes the edge width off the left, right and bottom and the caption height off
// the top. A window parked at -32000 gets no client rect at all. A small window still gets one,
// even inverted: -5 + 3 = -2 on the left against 0 - 3 = -3 on the right.
TEST(ClientRectangle, InsideCaptionAndEdgesUnlessFarOff) {
    EXPECT_EQ(SkinnedDialog::CalcClientRect({0, 0, 1000, 700}, 39, 3), (Rect{3, 39, 997, 697}));
    EXPECT_EQ(SkinnedDialog::CalcClientRect({-32000, -32000, 0, 0}, 39, 3), std::nullopt);
    EXPECT_EQ(SkinnedDialog::CalcClientRect({-5, -5, 0, 1}, 26, 3), (Rect{-2, 21, -3, -2}));
}

TEST_F(SkinnedFrameTest, HoverPressAndReleaseAcrossButtons) {
    WithGameWindow([&](HeadlessWindow& window) {
        // The repaint count is taken once the window has settled, so each expectation counts only
        // what this test's calls cause.
        int repaints = window.FrameRepaints();
        game->OnNcMouseMove(HitTestCode::Caption, {740, 15});
        EXPECT_EQ(game->m_nHotButton, 10);
        EXPECT_TRUE(Button(10).m_bHover);
        EXPECT_TRUE(game->m_bTrackingMouse);
        // Entering a button makes it hot and hovered, starts mouse tracking so that a later leave
        // is reported, and repaints the frame once.
        EXPECT_EQ(window.FrameRepaints(), ++repaints);

        game->OnNcMouseMove(HitTestCode::Caption, {760, 25});
        EXPECT_EQ(window.FrameRepaints(), repaints) << "moving within a button repaints nothing";
        // FrameIndex picks which frame of the face is drawn: 1 when hovered, 2 when hovered and
        // pressed, and 0 at rest.
        EXPECT_EQ(Button(10).FrameIndex(), 1);

        EXPECT_EQ(game->OnNcLButtonDown(HitTestCode::Caption, {760, 25}), NcHandling::Handled);
        EXPECT_EQ(Button(10).FrameIndex(), 2) << "pressed and hovered shows the pressed frame";

        // Moving onto close while the press is held drops home's press, so releasing over close
        // cannot act as a click on home.
        game->OnNcMouseMove(HitTestCode::CloseButton, {975, 15});
        EXPECT_FALSE(Button(10).m_bPressed) << "leaving a button clears its press";
        EXPECT_EQ(game->m_nHotButton, 110);

        // The queued No makes the close prompt return at once and keeps the window open.
        Ui().AnswerNextMessageBox(platform::MessageBoxResult::No);
        EXPECT_EQ(game->OnNcLButtonUp(HitTestCode::CloseButton, {975, 15}), NcHandling::Handled);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << "release over close asks to close";
        EXPECT_EQ(Ui().MessageBoxes()[0].caption, "关闭提示");

        // A release over plain caption is left to default processing.
        EXPECT_EQ(game->OnNcLButtonUp(HitTestCode::Caption, {500, 15}), NcHandling::DefaultProcessing);
        game->OnNcMouseLeave();
        // Leaving the non-client area resets the hot id to -1 and clears hover and mouse tracking.
        EXPECT_EQ(game->m_nHotButton, -1);
        EXPECT_FALSE(Button(110).m_bHover);
        EXPECT_FALSE(game->m_bTrackingMouse);
    });
}

TEST_F(SkinnedFrameTest, CaptionButtonsCallTheirOperations) {
    WriteSettingsFile("home=http://h/\ncharge=http://c/\n");
    AppSettings::Instance().SetDefaults();
    app.m_strGameUrl = "http://portal/game/play.html";
    WithGameWindow([&](HeadlessWindow& window) {
        auto& view = *window.WebViewAt(0);
        // The built-in buttons act on a release alone, with no press before it. The generic button
        // at the end of this file does not.
        game->OnNcLButtonUp(HitTestCode::Caption, {740, 15});
        game->OnNcLButtonUp(HitTestCode::Caption, {880, 15});
        // Home and charge hand the configured addresses to the backend's opener rather than to the
        // view.
        EXPECT_EQ(backend.openedAddresses, (std::vector<std::string>{"http://h/", "http://c/"}));
        game->OnNcLButtonUp(HitTestCode::Caption, {790, 15});
        // Reload is the view's second navigation, after the load of the game address.
        EXPECT_EQ(view.NavigateCalls().size(), 2u);
        Ui().AnswerNextMessageBox(platform::MessageBoxResult::No);
        game->OnNcLButtonUp(HitTestCode::Caption, {830, 15});
        EXPECT_EQ(Ui().MessageBoxes().back().text, "确定清理浏览器缓存?");

        // The maximise button toggles: a second release restores the window.
        game->OnNcLButtonUp(HitTestCode::MaximizeButton, {950, 15});
        EXPECT_TRUE(window.IsMaximized());
        game->OnNcLButtonUp(HitTestCode::MaximizeButton, {950, 15});
        EXPECT_FALSE(window.IsMaximized());
        game->OnNcLButtonUp(HitTestCode::MinimizeButton, {930, 15});
        EXPECT_FALSE(window.IsVisible()) << "minimised to the tray";
        EXPECT_TRUE(window.PostedCommands().empty()) << "the window's own buttons post nothing";
    });
}

// Space or Enter on a focused caption button, or an assistive technology's press, does what
// a click does, and leaves no face pressed.
TEST_F(SkinnedFrameTest, KeyboardPressesDoWhatClicksDo) {
    WriteSettingsFile("home=http://h/\ncharge=http://c/\n");
    AppSettings::Instance().SetDefaults();
    app.m_strGameUrl = "http://portal/game/play.html";
    WithGameWindow([&](HeadlessWindow& window) {
        auto& view = *window.WebViewAt(0);
        PressFrameButton(window, 10);
        PressFrameButton(window, 11);
        EXPECT_EQ(backend.openedAddresses, (std::vector<std::string>{"http://h/", "http://c/"}));
        PressFrameButton(window, 12);
        EXPECT_EQ(view.NavigateCalls().size(), 2u);
        Ui().AnswerNextMessageBox(platform::MessageBoxResult::No);
        PressFrameButton(window, 13);
        EXPECT_EQ(Ui().MessageBoxes().back().text, "确定清理浏览器缓存?");
        // The maximise id toggles just as its click does, with no prompt.
        PressFrameButton(window, 111);
        EXPECT_TRUE(window.IsMaximized());
        PressFrameButton(window, 111);
        EXPECT_FALSE(window.IsMaximized());
        Ui().AnswerNextMessageBox(platform::MessageBoxResult::No);
        PressFrameButton(window, 110);
        EXPECT_EQ(Ui().MessageBoxes().back().caption, "关闭提示");
        PressFrameButton(window, 4242);  // no such button: nothing
        PressFrameButton(window, 112);
        EXPECT_FALSE(window.IsVisible()) << "minimised to the tray";
        // The check covers every button in the map, including ones never pressed here.
        for (const auto& [id, button] : game->m_buttons) {
            EXPECT_EQ(button.FrameIndex(), 0) << id;
        }
        EXPECT_TRUE(window.PostedCommands().empty());
    });
}

// The caption's buttons lie outside the page's Tab order, so that a game's Space never
// presses one: F6 takes the keys to them and back, Escape back, and a press ends the visit.
// The game's page sees F6 first, and only an F6 it leaves goes to the caption; before there is
// a page, F6 goes there at once. Escape and F6 stay the page's where there is no caption to go
// to or come from.
TEST_F(SkinnedFrameTest, F6VisitsTheCaptionUntilEscapeF6OrAPress) {
    using platform::Key;
    using platform::KeyboardPlace;
    using platform::KeyDisposition;
    using platform::headless::PageAnswer;
    app.m_strGameUrl = "http://portal/game/play.html";
    WithGameWindow([&](HeadlessWindow& window) {
        auto& view = *window.WebViewAt(0);
        const auto key = [&](Key pressed) { return window.Events().PreTranslateKeyDown(pressed); };
        // Before FinishLoad there is no page to offer F6 to. The window takes and discards it,
        // moving the keys to the caption, and a second F6 brings them back.
        EXPECT_EQ(key(Key::F6), KeyDisposition::Discard) << "no page yet";
        EXPECT_EQ(window.GetKeyboardPlace(), KeyboardPlace::FrameButtons);
        EXPECT_EQ(key(Key::F6), KeyDisposition::Discard);
        EXPECT_EQ(window.GetKeyboardPlace(), KeyboardPlace::Page);

        view.FinishLoad();
        // F6 as the page answers it, the window's turn first.
        const auto f6 = [&](PageAnswer answer) {
            // The page gets F6 only when the window passes it on, and only the page's answer
            // decides whether the keys move to the caption.
            if (key(Key::F6) == KeyDisposition::DispatchToTarget) {
                view.PressKeyInPage(Key::F6, answer);
            }
        };
        EXPECT_EQ(key(Key::Escape), KeyDisposition::DispatchToTarget) << "the game's Escape";
        EXPECT_EQ(key(Key::F6), KeyDisposition::DispatchToTarget) << "the game's F6 first";
        // Cancels means the page used F6 itself, so the keys stay on the page.
        view.PressKeyInPage(Key::F6, PageAnswer::Cancels);
        EXPECT_EQ(window.GetKeyboardPlace(), KeyboardPlace::Page) << "a game that uses F6 keeps it";
        f6(PageAnswer::Leaves);
        EXPECT_EQ(window.GetKeyboardPlace(), KeyboardPlace::FrameButtons);
        // On the caption, Enter is dispatched to the focused button, not to the page.
        EXPECT_EQ(key(Key::Enter), KeyDisposition::DispatchToTarget) << "the focused button's";
        EXPECT_EQ(key(Key::F6), KeyDisposition::Discard) << "back from the caption, which no page sees";
        EXPECT_EQ(window.GetKeyboardPlace(), KeyboardPlace::Page);

        f6(PageAnswer::Leaves);
        // Escape on the caption only returns to the page and does not end the modal loop.
        EXPECT_EQ(key(Key::Escape), KeyDisposition::Discard) << "it goes no further than back to the page";
        EXPECT_EQ(window.GetKeyboardPlace(), KeyboardPlace::Page);
        EXPECT_TRUE(window.IsModalRunning());

        f6(PageAnswer::Leaves);
        PressFrameButton(window, 12);
        EXPECT_EQ(view.NavigateCalls().size(), 2u);
        EXPECT_EQ(window.GetKeyboardPlace(), KeyboardPlace::Page) << "the next Space plays";

        f6(PageAnswer::Leaves);
        // After F11 the caption is gone and the keys are back on the page. From then on the window
        // no longer takes F6 for the caption.
        window.PressKey(Key::F11);
        EXPECT_EQ(window.GetKeyboardPlace(), KeyboardPlace::Page) << "the caption went";
        EXPECT_EQ(key(Key::F6), KeyDisposition::DialogDefault) << "no caption: the page's F6";
        view.PressKeyInPage(Key::F6, PageAnswer::Leaves);
        EXPECT_EQ(window.GetKeyboardPlace(), KeyboardPlace::Page);
    });
}

// Button rectangles are half-open: x 990 and y 30 are the exclusive right and bottom of close (970
// to 990, 10 to 30), so both points fall to the caption. Points within the 3-pixel edges return
// that edge or corner.
TEST_F(SkinnedFrameTest, HitTestAnswers) {
    WithGameWindow([&](HeadlessWindow&) {
        EXPECT_EQ(game->OnHitTest({975, 15}), HitTestCode::CloseButton);
        EXPECT_EQ(game->OnHitTest({950, 15}), HitTestCode::MaximizeButton);
        EXPECT_EQ(game->OnHitTest({930, 15}), HitTestCode::MinimizeButton);
        EXPECT_EQ(game->OnHitTest({740, 15}), HitTestCode::Caption) << "text buttons answer what the system would";
        EXPECT_EQ(game->OnHitTest({990, 15}), HitTestCode::Caption) << "right edge lies outside the button";
        EXPECT_EQ(game->OnHitTest({975, 30}), HitTestCode::Caption) << "bottom edge lies outside the button";
        // (25, 25) lies in the system-menu zone at the caption's top left.
        EXPECT_EQ(game->OnHitTest({25, 25}), HitTestCode::SystemMenu);
        EXPECT_EQ(game->OnHitTest({400, 20}), HitTestCode::Caption);
        EXPECT_EQ(game->OnHitTest({500, 400}), HitTestCode::Client);
        EXPECT_EQ(game->OnHitTest({1, 400}), HitTestCode::Left);
        EXPECT_EQ(game->OnHitTest({998, 698}), HitTestCode::BottomRight);
        EXPECT_EQ(game->OnHitTest({500, 1}), HitTestCode::Top);
    });
}

TEST_F(SkinnedFrameTest, SystemMenuZoneOpensTheWindowMenu) {
    WithGameWindow([&](HeadlessWindow& window) {
        // A press in the system-menu zone opens the window menu at that point and is consumed.
        // Elsewhere on the caption the press goes to default processing.
        EXPECT_EQ(game->OnNcLButtonDown(HitTestCode::SystemMenu, {25, 25}), NcHandling::Handled);
        EXPECT_EQ(window.SystemMenuPoints(), (std::vector<Point>{{25, 25}}));
        EXPECT_EQ(game->OnNcLButtonDown(HitTestCode::Caption, {400, 20}), NcHandling::DefaultProcessing);
    });
}

// The window menu's picks take the caption buttons' way, and move and size hand the window
// to the window manager's keyboard drag.
TEST_F(SkinnedFrameTest, WindowMenuPicksActLikeTheWindowManagersItems) {
    using platform::KeyboardDrag;
    using platform::SystemCommand;
    // Move and Size start keyboard drags in the order they are asked for. Maximize and Restore
    // toggle the window, Close goes through the same prompt as the close button, and Minimize
    // sends the window to the tray.
    WithGameWindow([&](HeadlessWindow& window) {
        platform::WindowEvents& events = window.Events();
        events.OnSysCommand(SystemCommand::Move);
        events.OnSysCommand(SystemCommand::Size);
        EXPECT_EQ(window.KeyboardDrags(), (std::vector<KeyboardDrag>{KeyboardDrag::Move, KeyboardDrag::Size}));
        events.OnSysCommand(SystemCommand::Maximize);
        EXPECT_TRUE(window.IsMaximized());
        events.OnSysCommand(SystemCommand::Restore);
        EXPECT_FALSE(window.IsMaximized());

        Ui().AnswerNextMessageBox(platform::MessageBoxResult::No);
        events.OnSysCommand(SystemCommand::Close);
        ASSERT_EQ(Ui().MessageBoxes().size(), 1u) << "closing asks first";
        EXPECT_EQ(Ui().MessageBoxes()[0].caption, "关闭提示");
        // Answering No to the prompt leaves the modal loop running.
        EXPECT_TRUE(window.IsModalRunning());

        events.OnSysCommand(SystemCommand::Minimize);
        EXPECT_FALSE(window.IsVisible()) << "minimised to the tray";
    });
}

// The page's host: the frame's dark body until the page paints, and no scroll bars.
TEST_F(SkinnedFrameTest, GameViewWaitsInTheFramesColourWithoutScrollBars) {
    WithGameWindow([&](HeadlessWindow& window) {
        auto& view = *window.WebViewAt(0);
        // The view's background is the frame's dark body colour, RGB 20, 17, 15, fully opaque.
        EXPECT_EQ(view.BackgroundColor(), (platform::Color{20, 17, 15, 255}));
        EXPECT_EQ(window.ClientBackground(), view.BackgroundColor()) << "and under the view";
        EXPECT_FALSE(view.Policy().showScrollBars);
        EXPECT_TRUE(view.Policy().showContextMenu) << "the browser's own context menu stays";
        // Unlike the chat window, this window's external object answers getAppVersion, with error.
        EXPECT_EQ(view.CallExternal("getAppVersion"), "error") << "window.external stays the window's";
    });
}

// Double-clicking anywhere in the 39-pixel caption strip toggles maximise (y 20 and y 38 both
// count). On an edge nothing toggles. On a button the double-click counts as a press, leaving it
// pressed and the window unmaximised.
TEST_F(SkinnedFrameTest, DoubleClickTogglesMaximisedOrPressesAButton) {
    WithGameWindow([&](HeadlessWindow& window) {
        game->OnNcLButtonDblClk(HitTestCode::Caption, {400, 20});
        EXPECT_TRUE(window.IsMaximized());
        game->OnNcLButtonDblClk(HitTestCode::Caption, {400, 38});
        EXPECT_FALSE(window.IsMaximized());
        game->OnNcLButtonDblClk(HitTestCode::Left, {1, 300});
        EXPECT_FALSE(window.IsMaximized()) << "below the caption strip nothing toggles";
        game->OnNcLButtonDblClk(HitTestCode::Caption, {740, 15});
        EXPECT_TRUE(Button(10).m_bPressed) << "a double-click on a button is a second press";
        EXPECT_FALSE(window.IsMaximized());
    });
}

TEST_F(SkinnedFrameTest, SizeKeepsTheRoundedRegionExceptWhenMinimised) {
    WithGameWindow([&](HeadlessWindow& window) {
        const int changes = window.RegionChanges();
        ASSERT_FALSE(window.WindowRegion().empty());
        // The region is a list of rectangles. Its first starts at x 1 to cut the top corners, and
        // by the sixth, y 5 to 6, the full 1000 width is covered.
        EXPECT_EQ(window.WindowRegion().front().left, 1) << "the top corners are cut";
        EXPECT_EQ(window.WindowRegion()[5], (Rect{0, 5, 1000, 6}));
        // A minimised size event leaves the region alone, with no change counted, and hides the
        // window to the tray.
        game->OnSize(platform::SizeType::Minimized, {1000, 700});
        EXPECT_EQ(window.RegionChanges(), changes);
        EXPECT_FALSE(window.IsVisible());
    });
}

// The words on the caption's text buttons: the tests' catalogue is Chinese (see
// tests/fixtures/ChineseCatalogue.cpp); English is the message ids, which gettext answers for
// a language it has no catalogue of.
enum class CaptionWords { Chinese, English };

// Sets LANGUAGE to en for its lifetime and puts the saved value back when destroyed. An unset
// variable is saved as an empty string. Copying is deleted so that only one object restores the
// value.
class EnglishWords {
public:
    EnglishWords() : m_before(std::getenv("LANGUAGE") != nullptr ? std::getenv("LANGUAGE") : "") { Use("en"); }
    ~EnglishWords() { Use(m_before); }
    EnglishWords(const EnglishWords&) = delete;
    EnglishWords& operator=(const EnglishWords&) = delete;

private:
    static void Use(const std::string& languages) {
        setenv("LANGUAGE", languages.c_str(), 1);
        // gettext keeps what it found under the locale's name; the same text domain set again
        // is the C library's word that the environment changed.
        textdomain(textdomain(nullptr));
    }
    std::string m_before;
};

class SkinnedFrameWordsTest : public SkinnedFrameTest, public ::testing::WithParamInterface<CaptionWords> {
protected:
    // English is switched on before the base SetUp, so the game window and its button words are
    // built with LANGUAGE already set to en.
    void SetUp() override {
        if (GetParam() == CaptionWords::English) {
            m_english.emplace();
        }
        SkinnedFrameTest::SetUp();
    }
    // This is empty for the Chinese run. For the English run, destroying it with the fixture
    // restores LANGUAGE.
    std::optional<EnglishWords> m_english;
};

// Narrowing to 1 x 1 shows the minimum track size. It is 42 high, and wide enough that the title
// keeps four characters after the icon while all seven buttons fit, without overlapping, inside
// the right edge.
TEST_P(SkinnedFrameWordsTest, NarrowedAllTheWayTheCaptionKeepsTheIconSomeTitleAndEveryButton) {
    // Asked before the window exists (as the real backend does), the answer is the same.
    const platform::Size early = ChtmlbrowserDlg().OnGetMinTrackSize({1, 1});
    WithGameWindow([&](HeadlessWindow& window) {
        window.ResizeTo({1, 1});
        const platform::Size size = window.GetWindowRect().GetSize();
        EXPECT_EQ(size, early);
        EXPECT_EQ(size.height, 42) << "the caption band and the bottom edge";
        // Four characters of the 12-pixel title after its origin, right of the icon.
        const int titleRoom = game->Values().titleOrigin.x + 4 * 12;
        ASSERT_GT(titleRoom, game->Values().iconPosition.x + kSmallIconSize);
        const auto& buttons = window.FrameButtons();
        ASSERT_EQ(buttons.size(), 7u);
        int leftmost = size.width;
        for (const auto& button : buttons) {
            SCOPED_TRACE(button.name);
            EXPECT_GE(button.rect.left, titleRoom);
            EXPECT_LE(button.rect.right, size.width - game->m_nBorderWidth);
            for (const auto& other : buttons) {
                EXPECT_TRUE(&other == &button || !other.rect.Intersects(button.rect)) << "overlaps " << other.name;
            }
            leftmost = std::min(leftmost, button.rect.left);
        }
        // The leftmost button starts at most 16 pixels past titleRoom, so the minimum width is not
        // padded beyond that.
        EXPECT_LE(leftmost, titleRoom + 16) << "no wider than the caption needs";
        // A larger minimum of the system still holds.
        EXPECT_EQ(game->OnGetMinTrackSize({2000, 20}).width, 2000);
        // Each text button as wide as its face, or as its word and a margin on either side.
        for (const int id : {ChtmlbrowserDlg::kHomeButton, ChtmlbrowserDlg::kReloadButton,
                             ChtmlbrowserDlg::kClearCacheButton, ChtmlbrowserDlg::kChargeButton}) {
            const CDUIButton& button = Button(id);
            SCOPED_TRACE(button.m_strText);
            const int word = Ui().TextWidth(button.m_strText, CDUIButton::TextFont());
            // The width is max(40, word + 16). A word up to 24 pixels wide keeps the 40-pixel
            // face, and a 30-pixel word gives 46.
            EXPECT_EQ(button.m_rect.Width(), std::max(40, word + 2 * 8));
        }
        EXPECT_EQ(Button(ChtmlbrowserDlg::kHomeButton).m_strText, GetParam() == CaptionWords::English ? "Website" : "官网");
    });
}

INSTANTIATE_TEST_SUITE_P(Languages, SkinnedFrameWordsTest,
                         ::testing::Values(CaptionWords::Chinese, CaptionWords::English),
                         [](const auto& words) { return words.param == CaptionWords::English ? "English" : "Chinese"; });

// DrawFrame first excludes the client rect from painting, then draws seven frame pieces in a fixed
// order, followed by the title text and the button faces.
TEST_F(SkinnedFrameTest, DrawFrameOrderClipAndButtons) {
    WithGameWindow([&](HeadlessWindow& window) {
        window.SetTitle("Varnholt - 风暴要塞");
        RecordingPainter painter({1000, 700});
        game->DrawFrame(painter);
        EXPECT_EQ(painter.excluded, (std::vector<Rect>{{3, 39, 997, 697}}));
        ASSERT_GE(painter.images.size(), 7u + 7u);
        // Each piece pairs a destination with its source in the frame picture. The band stretches
        // a 1-pixel-wide column across the caption, the 218-pixel left end and the 50-pixel right
        // end are copied at their own size, and the edges and body stretch small tiles.
        const std::vector<std::pair<Rect, Rect>> pieces = {
            {{0, 697, 1000, 700}, {39, 226, 42, 229}},   // bottom edge
            {{3, 39, 997, 697}, {8, 39, 18, 49}},        // body
            {{0, 39, 3, 697}, {0, 39, 3, 42}},           // left edge
            {{997, 39, 1000, 697}, {591, 39, 594, 42}},  // right edge
            {{0, 0, 1000, 39}, {218, 0, 219, 39}},       // caption band
            {{0, 0, 218, 39}, {0, 0, 218, 39}},          // caption left
            {{950, 0, 1000, 39}, {544, 0, 594, 39}},     // caption right
        };
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(painter.images[i].destination, pieces[i].first) << i;
            EXPECT_EQ(painter.images[i].source, pieces[i].second) << i;
        }
        ASSERT_FALSE(painter.texts.empty());
        EXPECT_EQ(painter.texts[0].text, "Varnholt - 风暴要塞");
        // The title is drawn at (60, 15), bold at weight 700, in opaque white.
        EXPECT_EQ(painter.texts[0].box.TopLeft(), (Point{60, 15}));
        EXPECT_EQ(painter.texts[0].font.weight, 700);
        EXPECT_EQ(painter.texts[0].color, (platform::Color{255, 255, 255, 255}));
        // The 123-pixel face has 41-pixel frames, each drawn into a 40-pixel button.
        const auto face = std::find_if(painter.images.begin(), painter.images.end(), [&](const auto& call) {
            return call.destination == Rect{735, 10, 775, 30};
        });
        ASSERT_NE(face, painter.images.end());
        // Frame 0, the rest frame, is used because nothing is hovered or pressed.
        EXPECT_EQ(face->source, (Rect{0, 0, 41, 20}));
    });
}

TEST_F(SkinnedFrameTest, EmptyTitleDrawsNoTextAndClipSkipsButtons) {
    WithGameWindow([&](HeadlessWindow& window) {
        window.SetTitle("");
        // RecordingPainter's second argument is the clip box, which here covers only the caption's
        // left 100 pixels.
        RecordingPainter painter({1000, 700}, {0, 0, 100, 39});
        game->DrawFrame(painter);
        EXPECT_TRUE(painter.texts.empty()) << "no title, and no button lies in the clip box";
    });
}

class SkinnedFrameWithoutTemplate : public HeadlessFixture {};

// Without frame pictures nothing is painted, yet hit testing still uses the button rectangles, so
// (975, 15) answers as close just as it does at width 1000.
TEST_F(SkinnedFrameWithoutTemplate, NoFrameTemplatePaintsNothingButButtonsStillWork) {
    ChtmlbrowserDlg game;  // no pictures registered at all
    Ui().ScriptModalRun([&](HeadlessWindow& window) {
        window.ResizeTo({1000, 700});
        RecordingPainter painter({1000, 700});
        game.DrawFrame(painter);
        EXPECT_TRUE(painter.images.empty());
        EXPECT_TRUE(painter.texts.empty());
        EXPECT_EQ(game.OnHitTest({975, 15}), HitTestCode::CloseButton);
        // Ending the modal loop inside the scripted run lets DoModal return.
        window.EndModal(platform::DialogResult::Cancel);
    });
    game.DoModal();
}

TEST_F(SkinnedFrameTest, OverlappingButtonsAndGenericRelease) {
    WithGameWindow([&](HeadlessWindow& window) {
        const auto face = game->m_captionImages.at(0);
        // AddCaptionButton places generic buttons. Where two overlap, HitCaptionButton returns the
        // lower id. Adding an id that already exists replaces it, so moving 5 to x 700 leaves 30
        // alone at (630, 10).
        game->AddCaptionButton(30, {600, 5, 640, 30}, face);
        game->AddCaptionButton(5, {620, 5, 660, 30}, face);
        EXPECT_EQ(game->HitCaptionButton({630, 10}), 5) << "the lower id wins";
        game->AddCaptionButton(5, {700, 5, 710, 30}, face);
        EXPECT_EQ(game->HitCaptionButton({630, 10}), 30) << "adding an existing id replaces it";

        // A release with no earlier press on the same button posts no command and sets nothing.
        game->OnNcLButtonUp(HitTestCode::Caption, {610, 10});
        EXPECT_TRUE(window.PostedCommands().empty()) << "not pressed: nothing sent";
        EXPECT_FALSE(Button(30).m_bChecked);
        game->OnNcLButtonDown(HitTestCode::Caption, {610, 10});
        game->OnNcLButtonUp(HitTestCode::Caption, {610, 10});
        // A press followed by a release posts the button's id as a command, sets m_bChecked and
        // clears the press.
        EXPECT_EQ(window.PostedCommands(), std::vector<int>{30});
        EXPECT_TRUE(Button(30).m_bChecked);
        EXPECT_FALSE(Button(30).m_bPressed);
        // PressFrameButton posts the id again, just as a click does.
        PressFrameButton(window, 30);
        EXPECT_EQ(window.PostedCommands(), (std::vector<int>{30, 30})) << "a key press is a press and a release";
        EXPECT_FALSE(Button(30).m_bPressed);
    });
}

}  // namespace
