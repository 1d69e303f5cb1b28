// The client, the web engine it starts and GTK's own words in its boxes, on desktops that set
// LANGUAGE themselves and on a copy of the client without its catalogues: the client adds its
// Chinese after the player's own languages only when it has the catalogue to speak it, so
// what it starts keeps the session's languages first and never speaks Chinese beside the
// client's English.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "AccessibleButtons.h"
#include "ClientFixture.h"

using namespace std::chrono_literals;
using e2e::AccessibleButton;
using e2e::AccessibleButtons;
using Catalogues = e2e::ClientInstall::Options::Catalogues;

namespace {

struct Desktop {
    const char* name;
    const char* lang;      // LANG
    const char* language;  // LANGUAGE, nullptr: unset
    Catalogues catalogues;
    // The client's words.
    const char* cannotConnect;  // the error page's heading, the game window's title
    std::set<std::string> textButtons;
    const char* clearButton;
    // The engine's: the first words of its page menu's items.
    std::set<std::string> engineMenu;
    // GTK's: the first words of its Yes and OK buttons in the client's message boxes.
    const char* yes;
    const char* ok;
};

const Desktop kDesktops[] = {
    // A copy without catalogues (the demo's used to be one) under "C.UTF-8": English, all of it.
    {"CopyWithoutCatalogues", "C.UTF-8", nullptr, Catalogues::None, "Cannot connect to the server",
     {"Website", "Reload", "Clear", "Top Up"}, "Clear", {"Back", "Forward"}, "Yes", "OK"},
    // The same with its catalogues: Chinese, all of it.
    {"InstalledOnCLocale", "C.UTF-8", nullptr, Catalogues::Beside, "无法连接到服务器",
     {"官网", "刷新", "清理", "充值"}, "清理", {"后退", "前进"}, "是", "确定"},
    // A desktop in English on a Chinese locale, as GNOME and KDE set it.
    {"EnglishListOnChineseLocale", "zh_CN.UTF-8", "en_US:en", Catalogues::Beside, "Cannot connect to the server",
     {"Website", "Reload", "Clear", "Top Up"}, "Clear", {"Back", "Forward"}, "Yes", "OK"},
    // Traditional Chinese: the client's Simplified texts, the engine's too (it has no
    // Traditional catalogue), GTK's own in the player's Traditional (確定, not 确定).
    {"TraditionalChineseList", "zh_TW.UTF-8", "zh_TW:zh", Catalogues::Beside, "无法连接到服务器",
     {"官网", "刷新", "清理", "充值"}, "清理", {"后退", "前进"}, "是", "確定"},
};

void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }

// The first words of the names: "后退" of "后退(B)", as a menu item's mnemonic shows.
bool HasNameStartingWith(const std::vector<AccessibleButton>& items, const std::string& start) {
    for (const AccessibleButton& item : items) {
        if (item.name.rfind(start, 0) == 0) return true;
    }
    return false;
}

const AccessibleButton* NameStartingWith(const std::vector<AccessibleButton>& items, const std::string& start) {
    for (const AccessibleButton& item : items) {
        if (item.name.rfind(start, 0) == 0) return &item;
    }
    return nullptr;
}

// On a desktop session's bus, whose accessibility bus the test asks.
class EngineLanguage : public e2e::ClientFixture, public ::testing::WithParamInterface<Desktop> {
protected:
    EngineLanguage() { bus = std::make_unique<e2e::SessionBus>(); }
};

TEST_P(EngineLanguage, TheClientAndWhatItStartsSpeakTheSessionsLanguages) {
    const Desktop& desktop = GetParam();
    // A game address nothing answers: the game window opens on the client's error page.
    InstallWith({.configLines = {"page=" + portal.EntryUrl("http://127.0.0.1:59999/game/play.html?game=varnholt")},
                 .catalogues = desktop.catalogues});
    e2e::Environment environment = AccessibleButtons::ClientEnvironment(*bus);
    environment.Set("LANG", desktop.lang);
    if (desktop.language != nullptr) environment.Set("LANGUAGE", desktop.language);
    LaunchInstalled({}, &environment);

    // The client's words: the error page's heading and the caption's text buttons.
    const auto game = display.WaitForWindow(std::string("^") + desktop.cannotConnect + "$", 60s);
    ASSERT_TRUE(game.has_value()) << Evidence("error-page");
    const AccessibleButtons accessible(display, *bus, install->Pid());
    const auto buttons = accessible.WaitFor(
        [&](const auto& b) {
            const auto names = AccessibleButtons::Names(b);
            return std::includes(names.begin(), names.end(), desktop.textButtons.begin(), desktop.textButtons.end());
        },
        60s);
    const auto names = AccessibleButtons::Names(buttons);
    ASSERT_TRUE(std::includes(names.begin(), names.end(), desktop.textButtons.begin(), desktop.textButtons.end()))
        << AccessibleButtons::Describe(buttons) << Evidence("caption");

    // The engine's words: the page's menu.
    const auto area = display.Geometry(*game);
    ASSERT_TRUE(area.has_value());
    ASSERT_TRUE(display.ClickAt({area->x + area->width / 2, area->y + area->height / 2}, 3));
    const auto menu = accessible.WaitFor(
        [&](const auto& items) {
            return std::all_of(desktop.engineMenu.begin(), desktop.engineMenu.end(),
                               [&](const std::string& word) { return HasNameStartingWith(items, word); });
        },
        60s, AccessibleButtons::Kind::MenuItems);
    for (const std::string& word : desktop.engineMenu) {
        EXPECT_TRUE(HasNameStartingWith(menu, word)) << word << " in\n"
                                                     << AccessibleButtons::Describe(menu) << Evidence("engine-menu");
    }
    ASSERT_TRUE(display.Key("Escape"));
    const auto closed =
        accessible.WaitFor([](const auto& m) { return m.empty(); }, 30s, AccessibleButtons::Kind::MenuItems);
    ASSERT_TRUE(closed.empty()) << AccessibleButtons::Describe(closed);

    // GTK's words: the Yes of the question before clearing the cache, the OK of the box after.
    ASSERT_TRUE(accessible.Press(desktop.clearButton)) << Evidence("clear");
    const auto question =
        accessible.WaitFor([&](const auto& b) { return NameStartingWith(b, desktop.yes) != nullptr; }, 60s);
    const AccessibleButton* yes = NameStartingWith(question, desktop.yes);
    ASSERT_NE(yes, nullptr) << desktop.yes << " in\n" << AccessibleButtons::Describe(question) << Evidence("question");
    ASSERT_TRUE(accessible.Press(yes->name));
    const auto cleared =
        accessible.WaitFor([&](const auto& b) { return NameStartingWith(b, desktop.ok) != nullptr; }, 60s);
    const AccessibleButton* ok = NameStartingWith(cleared, desktop.ok);
    ASSERT_NE(ok, nullptr) << desktop.ok << " in\n" << AccessibleButtons::Describe(cleared) << Evidence("cleared");
    EXPECT_TRUE(display.Screenshot(e2e::ArtifactPath(e2e::CurrentTestName() + "-cleared.png")));
    ASSERT_TRUE(accessible.Press(ok->name));
    EXPECT_TRUE(install->Running());
}

INSTANTIATE_TEST_SUITE_P(Desktops, EngineLanguage, ::testing::ValuesIn(kDesktops),
                         [](const auto& desktop) { return std::string(desktop.param.name); });

}  // namespace
