// The launcher's and the game window's buttons as a screen reader and the keyboard reach
// them: named push buttons on the accessibility bus of the session, Tab in reading order in
// the launcher, F6 to the game window's caption, Space and Enter press the focused one, and
// a thin gold mark shows which has the focus.
#include <gtest/gtest.h>

#include <set>

#include "AccessibleButtons.h"
#include "Artifacts.h"
#include "CaptionButton.h"
#include "ClientFixture.h"
#include "FrameActions.h"
#include "ScreenLayout.h"
#include "SessionBus.h"

using namespace std::chrono_literals;
using e2e::AccessibleButton;
using e2e::AccessibleButtons;
namespace caption = e2e::caption;
namespace layout = e2e::layout;

namespace {

// The mark is the artwork's gold; the faces' own edges are dark brown.
bool IsMarkGold(const e2e::Rgb& c) { return c.r > 180 && c.g > 140 && c.b < 140 && c.r > c.b + 60; }

std::set<std::string> Names(const std::vector<AccessibleButton>& buttons) { return AccessibleButtons::Names(buttons); }
std::string Describe(const std::vector<AccessibleButton>& buttons) { return AccessibleButtons::Describe(buttons); }

// On a desktop session's bus, whose accessibility bus the test asks.
class Accessibility : public e2e::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        bus = std::make_unique<e2e::SessionBus>();
    }

    void StartOnTheSignInPage() {
        Install({SignInPageSetting(), "home=" + portal.Url("/home.html"), "charge=" + portal.Url("/charge.html"),
                 "bbs=" + portal.Url("/bbs.html"), "service=" + portal.Url("/service.html")});
        const e2e::Environment onTheBus = AccessibleButtons::ClientEnvironment(*bus);
        ASSERT_NO_FATAL_FAILURE(StartInstalled({}, &onTheBus));
        buttons = std::make_unique<AccessibleButtons>(display, *bus, install->Pid());
        ASSERT_TRUE(WaitForSignInPainted()) << install->Output();
    }

    // Presses Tab until the button has the focus: the page before it takes Tabs of its own.
    void TabTo(const std::string& name, int mostPresses) {
        std::vector<AccessibleButton> seen;
        for (int press = 0; press < mostPresses; ++press) {
            ASSERT_TRUE(display.Key("Tab"));
            seen = buttons->WaitFor([&](const auto& b) { return AccessibleButtons::Focused(b) == name; }, 5s);
            if (AccessibleButtons::Focused(seen) == name) return;
        }
        FAIL() << name << " never got the focus; the buttons:\n" << Describe(seen) << Evidence("tab");
    }

    void WaitForFocus(const std::string& name) {
        const auto seen = buttons->WaitFor([&](const auto& b) { return AccessibleButtons::Focused(b) == name; }, 30s);
        ASSERT_EQ(AccessibleButtons::Focused(seen), name) << Describe(seen) << Evidence("focus");
    }

    // The middle of each edge of the button carries the mark, or none does.
    void ExpectMark(const AccessibleButton& button, bool shown, const std::string& tag) {
        const int midX = button.x + button.width / 2;
        const int midY = button.y + button.height / 2;
        const e2e::ScreenPoint edges[] = {{midX, button.y},
                                          {midX, button.y + button.height - 1},
                                          {button.x, midY},
                                          {button.x + button.width - 1, midY}};
        const auto check = [&](const e2e::Rgb& c) { return IsMarkGold(c) == shown; };
        const auto file = e2e::ArtifactPath(Name() + "-" + tag + ".png");
        for (const e2e::ScreenPoint& edge : edges) {
            const auto shot = display.WaitForPixel(edge.x, edge.y, check, file, 30s);
            ASSERT_TRUE(shot.has_value());
            const e2e::Rgb c = shot->Pixel(edge.x, edge.y);
            EXPECT_TRUE(check(c)) << button.name << (shown ? " lacks" : " shows") << " the focus mark at " << edge.x
                                  << "," << edge.y << ": " << int(c.r) << "," << int(c.g) << "," << int(c.b) << "; see "
                                  << file;
        }
    }

    // Enter, Space or a screen reader's press on a launcher button opened its page outside.
    void ExpectOpened(std::size_t calls, const std::string& path) {
        ASSERT_TRUE(install->BrowserCalls().WaitFor(calls, 30s)) << path << " was not opened; " << install->Output();
        const auto call = install->BrowserCalls().Calls().back();
        ASSERT_EQ(call.size(), 2u);
        EXPECT_EQ(call[1], portal.Url(path));
    }

    AccessibleButton Button(const std::string& name) {
        const auto seen = buttons->WaitFor([&](const auto& b) { return AccessibleButtons::Named(b, name); }, 30s);
        const AccessibleButton* button = AccessibleButtons::Named(seen, name);
        return button != nullptr ? *button : AccessibleButton{};
    }

    std::unique_ptr<AccessibleButtons> buttons;
};

TEST_F(Accessibility, LauncherButtonsAreNamedPushButtonsThatTheKeyboardReachesAndPresses) {
    StartOnTheSignInPage();
    const std::pair<const char*, layout::Point> expected[] = {
        {"官网", layout::kLauncherHomeButton}, {"充值", layout::kLauncherChargeButton},
        {"论坛", layout::kLauncherBbsButton},  {"关闭", layout::kLauncherCloseButton},
        {"客服中心", layout::kLauncherServiceButton},
    };
    const auto seen = buttons->WaitFor([](const auto& b) { return b.size() == 5; }, 60s);
    ASSERT_EQ(Names(seen), (std::set<std::string>{"官网", "充值", "论坛", "关闭", "客服中心"})) << Describe(seen);
    for (const auto& [name, centre] : expected) {
        const AccessibleButton* button = AccessibleButtons::Named(seen, name);
        const auto at = launcher.OnScreen(centre);
        EXPECT_TRUE(button->focusable && button->showing) << name;
        EXPECT_TRUE(at.x >= button->x && at.x < button->x + button->width && at.y >= button->y &&
                    at.y < button->y + button->height)
            << name << " is not where it is drawn:\n" << Describe(seen);
    }
    EXPECT_EQ(AccessibleButtons::Focused(seen), "") << "a stray Enter must press nothing";

    // The keys start in the page; from its last control Tab goes on to the button below it,
    // and round to the top: the buttons in reading order. The focused one wears the mark.
    ASSERT_TRUE(display.Activate(launcher.Id()));
    ASSERT_NO_FATAL_FAILURE(TabTo("客服中心", 15));
    ASSERT_NO_FATAL_FAILURE(TabTo("官网", 2));
    ExpectMark(Button("官网"), true, "home-focused");
    ExpectMark(Button("充值"), false, "home-focused");
    ASSERT_TRUE(display.Key("Return"));
    ExpectOpened(1, "/home.html");

    ASSERT_NO_FATAL_FAILURE(TabTo("充值", 1));
    ExpectMark(Button("官网"), false, "charge-focused");
    ASSERT_TRUE(display.Key("space"));
    ExpectOpened(2, "/charge.html");
    ASSERT_NO_FATAL_FAILURE(TabTo("论坛", 1));
    ASSERT_NO_FATAL_FAILURE(TabTo("关闭", 1));

    ASSERT_TRUE(buttons->Press("客服中心"));
    ExpectOpened(3, "/service.html");
    EXPECT_EQ(display.Windows(e2e::LauncherWindow::kNamePattern).size(), 1u);
    EXPECT_TRUE(install->Running());
}

TEST_F(Accessibility, CaptionButtonsAreNamedPushButtonsThatTheKeyboardReachesAndPresses) {
    StartOnTheSignInPage();
    e2e::FrameActions actions(display);
    ASSERT_TRUE(SignIn().Click(layout::kQuickEnterButton));
    const auto window = display.WaitForWindow("^Varnholt - ", 60s);
    ASSERT_TRUE(window.has_value()) << install->Output();
    ASSERT_TRUE(e2e::WaitUntil([&] { return actions.HasNetWmState(*window, "_NET_WM_STATE_MAXIMIZED_VERT"); }, 30s))
        << Evidence("entry");

    // Where they are drawn; maximised, the middle glyph restores.
    const std::pair<const char*, e2e::CaptionButton> expected[] = {
        {"官网", caption::kHome},       {"刷新", caption::kReload},   {"清理", caption::kClearCache},
        {"充值", caption::kCharge},     {"最小化", caption::kMinimise}, {"还原", caption::kMaximise},
        {"关闭", caption::kClose},
    };
    const auto seen = buttons->WaitFor([](const auto& b) { return Names(b).contains("还原"); }, 60s);
    ASSERT_EQ(Names(seen), (std::set<std::string>{"官网", "刷新", "清理", "充值", "最小化", "还原", "关闭"}))
        << Describe(seen) << Evidence("names");
    const auto geometry = display.Geometry(*window);
    ASSERT_TRUE(geometry.has_value());
    for (const auto& [name, drawn] : expected) {
        const AccessibleButton* button = AccessibleButtons::Named(seen, name);
        const e2e::PixelRect place = drawn.OnScreen(*geometry);
        EXPECT_EQ((std::tuple{button->x, button->y, button->width, button->height}),
                  (std::tuple{place.x, place.y, place.width, place.height}))
            << name;
        EXPECT_TRUE(button->focusable && button->showing) << name;
    }
    EXPECT_EQ(AccessibleButtons::Focused(seen), "") << "the keys belong to the page";

    // Outside the page's Tab order, the caption takes the keys with F6, from the left; a
    // press gives them back to the page.
    const auto home = Button("官网");
    ExpectMark(home, false, "page-focused");
    ASSERT_TRUE(display.Activate(*window));
    ASSERT_TRUE(display.Key("F6"));
    ASSERT_NO_FATAL_FAILURE(WaitForFocus("官网"));
    ExpectMark(home, true, "home-focused");
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(install->BrowserCalls().WaitFor(1, 30s)) << install->Output();
    EXPECT_EQ(install->BrowserCalls().Calls().back().at(1), portal.Url("/home.html"));
    ASSERT_NO_FATAL_FAILURE(WaitForFocus(""));

    ASSERT_TRUE(display.Key("F6"));
    ASSERT_NO_FATAL_FAILURE(WaitForFocus("官网"));
    ASSERT_TRUE(display.Key("Tab"));
    ASSERT_NO_FATAL_FAILURE(WaitForFocus("刷新"));
    ExpectMark(home, false, "reload-focused");
    const std::size_t loads = portal.CountRequests("/game/play.html");
    ASSERT_TRUE(display.Key("space"));
    EXPECT_TRUE(portal.WaitForRequests("/game/play.html", loads + 1, 30s)) << "Space did not reload the game";

    ASSERT_TRUE(buttons->Press("还原"));
    EXPECT_TRUE(e2e::WaitUntil([&] { return !actions.HasNetWmState(*window, "_NET_WM_STATE_MAXIMIZED_VERT"); }, 30s))
        << Evidence("restore");
    const auto renamed = buttons->WaitFor([](const auto& b) { return Names(b).contains("最大化"); }, 30s);
    EXPECT_TRUE(Names(renamed).contains("最大化")) << Describe(renamed);
}

}  // namespace
