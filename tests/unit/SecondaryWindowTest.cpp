// The customer-service window that the game window would open beside it: what wakes it, and
// its own painted frame.
#include <gtest/gtest.h>

#include <string>

#include "SkinnedFrameFixture.h"
#include "gamewnd/ChatDlg.h"
#include "gamewnd/OpenSecondaryWindow.h"
#include "platform/headless/HeadlessWebView.h"

namespace {

using platform::HitTestCode;
using platform::Point;
using platform::Rect;
using platform::headless::HeadlessWindow;

// One row of the gate table: the game address, the chat record's state and address, and whether
// the game window ends up opening the chat window.
struct OpenerCase {
    const char* name;
    std::string address;
    int state;
    std::string chatUrl;
    bool opens;
    friend void PrintTo(const OpenerCase& c, std::ostream* os) { *os << c.name; }
};

class SecondaryWindowOpenerTest : public SkinnedFrameTest, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(SecondaryWindowOpenerTest, ServerIdAndStateGates) {
    WriteSettingsFile("platform=360\n");
    AppSettings::Instance().SetDefaults();
    // The chat state singleton is filled in directly, and the fixture's TearDown resets it, so one
    // row's state never reaches the next.
    ChatState::Instance().m_nState = GetParam().state;
    ChatState::Instance().m_strChatUrl = GetParam().chatUrl;
    app.m_strGameUrl = GetParam().address;
    WithGameWindow([&](HeadlessWindow& window) {
        // m_bChatOpened is checked while the game window runs. When a gate fails, no chat dialog
        // exists to inspect, so the row stops here.
        EXPECT_EQ(game->m_bChatOpened, GetParam().opens);
        if (!GetParam().opens) {
            return;
        }
        ChatDlg& chat = *game->m_pChatDlg;
        // The chat dialog's window must be a headless one, so that its visibility, owner and page
        // can be read back.
        auto* chatWindow = dynamic_cast<HeadlessWindow*>(chat.GetWindow());
        ASSERT_NE(chatWindow, nullptr);
        EXPECT_FALSE(chatWindow->IsVisible()) << "created hidden";
        EXPECT_EQ(chatWindow->OwnerWindow(), &window);
        EXPECT_EQ(chat.m_pGameWnd, game.get());
        EXPECT_EQ(chatWindow->GetTitle(), "客服");
        // Exactly one navigation is expected, to the record's chat address.
        EXPECT_EQ(chatWindow->WebViewAt(0)->NavigateCalls(), std::vector<std::string>{GetParam().chatUrl});
        // Placed when the game window opened at (0, 0), 1254 wide: its client area is 434 x 386
        // along the right edge, 80 pixels below the top.
        EXPECT_EQ(chatWindow->GetWindowRect(), (Rect{1254 - 434 - 3, 80 - 26, 1254 + 3, 466 + 3}));
    });
}

// Each failing row breaks one gate of awake_record_opens: no server_id parameter, a server_id of
// only S, a lower-case s, a nonzero state, or an empty chat address. State -1 is the record as
// shipped.
INSTANTIATE_TEST_SUITE_P(
    Gates, SecondaryWindowOpenerTest,
    ::testing::Values(OpenerCase{"as_shipped_never_opens", "http://g/play?server_id=S12", -1, "", false},
                      OpenerCase{"awake_record_opens", "http://g/play?server_id=S12&x=1", 0, "http://chat/", true},
                      OpenerCase{"no_server_id", "http://g/play?sid=S12", 0, "http://chat/", false},
                      OpenerCase{"server_id_too_short", "http://g/play?server_id=S", 0, "http://chat/", false},
                      OpenerCase{"server_id_without_capital_s", "http://g/play?server_id=s12", 0, "http://chat/", false},
                      OpenerCase{"state_not_zero", "http://g/play?server_id=S12", 1, "http://chat/", false},
                      OpenerCase{"no_chat_address", "http://g/play?server_id=S12", 0, "", false}),
    CaseName());

// ServerIdOf finds the server_id parameter wherever it sits among the other parameters. It returns
// an empty string both for an empty value and for a missing parameter.
TEST(SecondaryWindowOpener, ServerIdText) {
    EXPECT_EQ(ServerIdOf("http://g/?a=1&server_id=S7&b=2"), "S7");
    EXPECT_EQ(ServerIdOf("http://g/?server_id="), "");
    EXPECT_EQ(ServerIdOf("http://g/?x=1"), "");
}

// The chat dialog is created modeless with no owner, so its frame, page callbacks and closing are
// checked on their own.
TEST_F(SkinnedFrameTest, SecondaryWindowFrameScriptsAndClosing) {
    ChatDlg chat;
    ASSERT_TRUE(chat.CreateModeless(nullptr));
    auto& window = *dynamic_cast<HeadlessWindow*>(chat.GetWindow());
    // At 440 x 412 the close button is 20 pixels square: 5 pixels in from the right edge (440 - 5
    // = 435) and 3 down from the top.
    window.ResizeTo({440, 412});
    EXPECT_EQ(chat.m_buttons.at(20).m_rect, (Rect{415, 3, 435, 23}));
    EXPECT_EQ(window.FrameButtons(), (std::vector<platform::FrameButton>{{20, {415, 3, 435, 23}, "关闭"}}));
    EXPECT_EQ(chat.OnHitTest({420, 10}), HitTestCode::CloseButton);
    EXPECT_EQ(chat.OnHitTest({25, 25}), HitTestCode::SystemMenu) << "though the icon is drawn at (5, 5)";
    // A system minimum height of 10 is raised to 29, which is the 26-pixel caption plus the
    // 3-pixel bottom edge, the same offsets the placement rectangle above uses.
    EXPECT_EQ(chat.OnGetMinTrackSize({100, 10}).height, 29);

    auto& view = *window.WebViewAt(0);
    // getGsName sets the title to the given name followed by a fixed suffix. An empty name keeps
    // the leading space, and other calls such as getNewMsg leave the title alone.
    view.CallExternal("getGsName", "小蓝");
    EXPECT_EQ(window.GetTitle(), "小蓝 正在和您通话");
    view.CallExternal("getGsName", "");
    EXPECT_EQ(window.GetTitle(), " 正在和您通话");
    view.CallExternal("getNewMsg", "hello");
    EXPECT_EQ(window.GetTitle(), " 正在和您通话");
    // This window's external object does not answer getAppVersion, whereas the game window answers
    // it with error.
    EXPECT_EQ(view.CallExternal("getAppVersion"), std::nullopt);

    window.ShowWindow(platform::ShowCommand::Show);
    // Neither Escape nor Enter closes the dialog.
    window.PressKey(platform::Key::Escape);
    window.PressKey(platform::Key::Enter);
    EXPECT_TRUE(window.IsVisible());
    // F6 moves the keys to the frame buttons, and Escape from there only brings them back to the
    // page.
    window.PressKey(platform::Key::F6);
    EXPECT_EQ(window.GetKeyboardPlace(), platform::KeyboardPlace::FrameButtons);
    window.PressKey(platform::Key::Escape);
    EXPECT_EQ(window.GetKeyboardPlace(), platform::KeyboardPlace::Page);
    EXPECT_TRUE(window.IsVisible());
    // Double-clicking the caption does not maximise this window.
    chat.OnNcLButtonDblClk(HitTestCode::Caption, {200, 10});
    EXPECT_FALSE(window.IsMaximized());
    // Releasing over close hides the window without destroying it, so the page and its state
    // survive for the next showing.
    chat.OnNcLButtonUp(HitTestCode::CloseButton, {420, 10});
    EXPECT_FALSE(window.IsVisible()) << "closing hides";
    EXPECT_FALSE(window.IsDestroyed());
    window.ShowWindow(platform::ShowCommand::Show);
    // A close request from the window manager also only hides the window.
    window.Events().OnCloseRequested();
    EXPECT_FALSE(window.IsVisible());
    EXPECT_EQ(chat.GetWindow(), &window) << "the same window, page kept";
}

}  // namespace
