// The client's own texts in the player's language, on a desktop in English and one in
// Chinese: the error page (its heading is the game window's caption), the caption buttons as a
// screen reader names them and as wide as their words, the window menu's and the tray menu's
// items and the close question; the core's texts and the GTK backend's. The catalogue is the
// build's, beside the client as an installation has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "AccessibleButtons.h"
#include "ClientFixture.h"

using namespace std::chrono_literals;
using e2e::AccessibleButton;
using e2e::AccessibleButtons;

namespace {

// The caption's text buttons: the face's 40 pixels hold two Chinese characters; English
// words need more.
enum class TextButtonWidth { Face, WiderThanFace };
constexpr int kFaceWidth = 40;

struct Language {
    const char* name;
    const char* lang;  // the desktop's LANG
    const char* cannotConnect;
    std::set<std::string> captionButtons;  // maximised: the middle glyph restores
    std::set<std::string> textButtons;
    TextButtonWidth textButtonWidth;
    const char* minimize;
    std::set<std::string> windowMenu;
    std::set<std::string> trayMenu;
    const char* closeQuestion;
};

const Language kLanguages[] = {
    {"English", "en_US.UTF-8", "Cannot connect to the server",
     {"Website", "Reload", "Clear", "Top Up", "Minimize", "Restore", "Close"},
     {"Website", "Reload", "Clear", "Top Up"}, TextButtonWidth::WiderThanFace, "Minimize",
     {"Restore", "Move", "Size", "Minimize", "Maximize", "Close"},
     {"Show", "Quit"},
     "Close the Game"},
    {"Chinese", "zh_CN.UTF-8", "无法连接到服务器",
     {"官网", "刷新", "清理", "充值", "最小化", "还原", "关闭"},
     {"官网", "刷新", "清理", "充值"}, TextButtonWidth::Face, "最小化",
     {"还原", "移动", "大小", "最小化", "最大化", "关闭"},
     {"显示", "退出"},
     "关闭提示"},
};

void PrintTo(const Language& language, std::ostream* out) { *out << language.name; }

std::set<std::string> Names(const std::vector<AccessibleButton>& items) { return AccessibleButtons::Names(items); }
std::string Describe(const std::vector<AccessibleButton>& items) { return AccessibleButtons::Describe(items); }

// On a desktop session's bus, whose accessibility bus the test asks.
class ClientLanguage : public e2e::ClientFixture, public ::testing::WithParamInterface<Language> {
protected:
    ClientLanguage() { bus = std::make_unique<e2e::SessionBus>(); }
};

TEST_P(ClientLanguage, TheClientsOwnTextsAreInTheDesktopsLanguage) {
    const Language& language = GetParam();
    const e2e::FrameActions actions(display);
    ASSERT_NO_FATAL_FAILURE(StartTray());
    // A game address nothing answers (not a port the engine refuses outright, such as 9): the
    // game window opens on the client's error page.
    Install({"page=" + portal.EntryUrl("http://127.0.0.1:59999/game/play.html?game=varnholt")});
    e2e::Environment environment = AccessibleButtons::ClientEnvironment(*bus);
    environment.Set("LANG", language.lang);
    LaunchInstalled({}, &environment);

    // The error page says it, and its heading is the caption's title.
    const auto game = display.WaitForWindow(std::string("^") + language.cannotConnect + "$", 60s);
    ASSERT_TRUE(game.has_value()) << Evidence("error-page");
    EXPECT_TRUE(display.Screenshot(e2e::ArtifactPath(e2e::CurrentTestName() + "-error-page.png")));

    // The caption buttons by their names, side by side; the text buttons as wide as their words.
    const AccessibleButtons accessible(display, *bus, install->Pid());
    const auto buttons = accessible.WaitFor([&](const auto& b) { return Names(b) == language.captionButtons; }, 60s);
    ASSERT_EQ(Names(buttons), language.captionButtons) << Describe(buttons) << Evidence("caption");
    for (const AccessibleButton& button : buttons) {
        for (const AccessibleButton& other : buttons) {
            const bool apart = button.x + button.width <= other.x || other.x + other.width <= button.x;
            EXPECT_TRUE(&button == &other || apart) << button.name << " overlaps " << other.name << "\n"
                                                    << Describe(buttons);
        }
        if (language.textButtons.contains(button.name)) {
            if (language.textButtonWidth == TextButtonWidth::Face) {
                EXPECT_EQ(button.width, kFaceWidth) << button.name;
            } else {
                EXPECT_GT(button.width, kFaceWidth) << button.name;
            }
        }
    }

    // The window menu of the caption's icon (openbox shows none of its own).
    const auto area = display.Geometry(*game);
    ASSERT_TRUE(area.has_value());
    ASSERT_TRUE(display.ClickAt({area->x + 22, area->y + 20}));
    const auto windowMenu = accessible.WaitFor([&](const auto& m) { return Names(m) == language.windowMenu; }, 30s,
                                               AccessibleButtons::Kind::MenuItems);
    EXPECT_EQ(Names(windowMenu), language.windowMenu) << Describe(windowMenu) << Evidence("window-menu");
    ASSERT_TRUE(display.Key("Escape"));
    const auto closed =
        accessible.WaitFor([](const auto& m) { return m.empty(); }, 30s, AccessibleButtons::Kind::MenuItems);
    ASSERT_TRUE(closed.empty()) << Describe(closed);

    // Into the tray, then its menu.
    ASSERT_TRUE(accessible.Press(language.minimize));
    ASSERT_TRUE(display.WaitForWindowGone(*game, 30s)) << Evidence("minimised");
    const auto icon = actions.WaitForTrayIcon(30s);
    ASSERT_TRUE(icon.has_value()) << Evidence("icon");
    ASSERT_TRUE(actions.GlidePointer({icon->x + icon->width / 2, icon->y + icon->height / 2}) && display.Click(3));
    const auto menu = actions.WaitForPopupMenu(30s);
    ASSERT_TRUE(menu.has_value()) << Evidence("menu");
    const auto items = accessible.WaitFor([&](const auto& m) { return Names(m) == language.trayMenu; }, 30s,
                                          AccessibleButtons::Kind::MenuItems);
    EXPECT_EQ(Names(items), language.trayMenu) << Describe(items) << Evidence("menu");

    // The menu's second item quits: the close question comes first.
    ASSERT_TRUE(actions.PickMenuItem(*menu, 3, 30s));
    const auto question = display.WaitForWindow(std::string("^") + language.closeQuestion + "$", 60s);
    ASSERT_TRUE(question.has_value()) << Evidence("question");
    ASSERT_TRUE(display.Activate(*question) && display.Key("alt+n") && display.WaitForWindowGone(*question, 30s));
    EXPECT_TRUE(install->Running());
}

INSTANTIATE_TEST_SUITE_P(Desktops, ClientLanguage, ::testing::ValuesIn(kLanguages),
                         [](const auto& desktop) { return std::string(desktop.param.name); });

}  // namespace
