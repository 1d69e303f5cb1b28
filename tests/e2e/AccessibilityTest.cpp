// The launcher's and the game window's buttons as a screen reader and the keyboard reach
// them: named push buttons on the accessibility bus of the session, Tab in reading order,
// Space and Enter press the focused one, and a thin gold mark shows which has the focus.
#include <gtest/gtest.h>

#include <set>

#include "AccessibleButtons.h"
#include "Artifacts.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "FrameActions.h"
#include "PortalServer.h"
#include "ScreenLayout.h"
#include "SessionBus.h"

using namespace std::chrono_literals;
using e2e::AccessibleButton;
using e2e::AccessibleButtons;
namespace layout = e2e::layout;

namespace {

// The mark is the artwork's gold; the faces' own edges are dark brown.
bool IsMarkGold(const e2e::Rgb& c) { return c.r > 180 && c.g > 140 && c.b < 140 && c.r > c.b + 60; }
bool IsSignInGold(const e2e::Rgb& c) { return c.r > 170 && c.g > 120 && c.b < 130; }

std::set<std::string> Names(const std::vector<AccessibleButton>& buttons) {
    std::set<std::string> names;
    for (const AccessibleButton& button : buttons) names.insert(button.name);
    return names;
}

std::string Describe(const std::vector<AccessibleButton>& buttons) {
    std::string text;
    for (const AccessibleButton& b : buttons) {
        text += b.name + (b.focused ? " (focused)" : "") + " at " + std::to_string(b.x) + "," + std::to_string(b.y) +
                " " + std::to_string(b.width) + "x" + std::to_string(b.height) + "\n";
    }
    return text.empty() ? "no buttons on the accessibility bus\n" : text;
}

class Accessibility : public ::testing::Test {
protected:
    void SetUp() override { portal.Start(); }

    void StartClient() {
        install = std::make_unique<e2e::ClientInstall>(e2e::ClientInstall::Options{
            .configLines = {"page=" + portal.Url("/login.html?game=varnholt"), "home=" + portal.Url("/home.html"),
                            "charge=" + portal.Url("/charge.html"), "bbs=" + portal.Url("/bbs.html"),
                            "service=" + portal.Url("/service.html")}});
        const e2e::Environment onTheBus = AccessibleButtons::ClientEnvironment(bus);
        install->Start(display, {}, &onTheBus);
        const auto window = display.WaitForWindow("^Varnholt$", 60s);
        ASSERT_TRUE(window.has_value()) << install->Output();
        launcher = *window;
        buttons = std::make_unique<AccessibleButtons>(display, bus, install->Pid());
        const auto geometry = display.Geometry(launcher);
        ASSERT_TRUE(geometry.has_value());
        launcherTopLeft = {geometry->x, geometry->y};
        const auto login = layout::OnScreen(launcherTopLeft, {layout::kLoginButton.x - 60, layout::kLoginButton.y - 8});
        const auto shot = display.WaitForPixel(login.x, login.y, IsSignInGold, e2e::ArtifactPath(Name() + "-signin.png"));
        ASSERT_TRUE(shot && IsSignInGold(shot->Pixel(login.x, login.y))) << "no sign-in page; " << install->Output();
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

    std::string Evidence(const std::string& tag) const {
        const auto file = e2e::ArtifactPath(Name() + "-" + tag + ".png");
        display.Screenshot(file);
        return "see " + file.string() + "\nclient output:\n" + (install ? install->Output() : std::string());
    }

    static std::string Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

    demo_portal::PortalServer portal{{e2e::DemoPortalRoot()}};
    e2e::DisplaySession display;
    e2e::SessionBus bus;
    std::unique_ptr<e2e::ClientInstall> install;
    std::unique_ptr<AccessibleButtons> buttons;
    e2e::WindowId launcher = 0;
    layout::Point launcherTopLeft;
};

TEST_F(Accessibility, LauncherButtonsAreNamedPushButtonsThatTheKeyboardReachesAndPresses) {
    StartClient();
    const std::pair<const char*, layout::Point> expected[] = {
        {"官网", layout::kLauncherHomeButton}, {"充值", layout::kLauncherChargeButton},
        {"论坛", layout::kLauncherBbsButton},  {"关闭", layout::kLauncherCloseButton},
        {"客服中心", layout::kLauncherServiceButton},
    };
    const auto seen = buttons->WaitFor([](const auto& b) { return b.size() == 5; }, 60s);
    ASSERT_EQ(Names(seen), (std::set<std::string>{"官网", "充值", "论坛", "关闭", "客服中心"})) << Describe(seen);
    for (const auto& [name, centre] : expected) {
        const AccessibleButton* button = AccessibleButtons::Named(seen, name);
        const auto at = layout::LauncherOnScreen(launcherTopLeft, centre);
        EXPECT_TRUE(button->focusable && button->showing) << name;
        EXPECT_TRUE(at.x >= button->x && at.x < button->x + button->width && at.y >= button->y &&
                    at.y < button->y + button->height)
            << name << " is not where it is drawn:\n" << Describe(seen);
    }
    EXPECT_EQ(AccessibleButtons::Focused(seen), "") << "a stray Enter must press nothing";

    // Tab goes through them in reading order; the focused one wears the mark.
    ASSERT_TRUE(display.Activate(launcher));
    ASSERT_NO_FATAL_FAILURE(TabTo("官网", 1));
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
    EXPECT_EQ(display.Windows("^Varnholt$").size(), 1u);
    EXPECT_TRUE(install->Running());
}

TEST_F(Accessibility, CaptionButtonsAreNamedPushButtonsThatTheKeyboardReachesAndPresses) {
    StartClient();
    e2e::FrameActions actions(display);
    const auto quick = layout::OnScreen(launcherTopLeft, layout::kQuickEnterButton);
    ASSERT_TRUE(actions.MovePointer({quick.x, quick.y}) && actions.Click());
    const auto window = display.WaitForWindow("^Varnholt - ", 60s);
    ASSERT_TRUE(window.has_value()) << install->Output();
    ASSERT_TRUE(e2e::WaitUntil([&] { return actions.HasNetWmState(*window, "_NET_WM_STATE_MAXIMIZED_VERT"); }, 30s))
        << Evidence("entry");

    // From the right: W - left .. W - right, rows 10 to 30; maximised, the middle glyph restores.
    const std::tuple<const char*, int, int> expected[] = {
        {"官网", 265, 225}, {"刷新", 220, 180}, {"清理", 175, 135}, {"充值", 130, 90},
        {"最小化", 74, 54}, {"还原", 52, 32},   {"关闭", 30, 10},
    };
    const auto seen = buttons->WaitFor([](const auto& b) { return Names(b).contains("还原"); }, 60s);
    ASSERT_EQ(Names(seen), (std::set<std::string>{"官网", "刷新", "清理", "充值", "最小化", "还原", "关闭"}))
        << Describe(seen) << Evidence("names");
    const auto geometry = display.Geometry(*window);
    ASSERT_TRUE(geometry.has_value());
    for (const auto& [name, left, right] : expected) {
        const AccessibleButton* button = AccessibleButtons::Named(seen, name);
        EXPECT_EQ((std::tuple{button->x, button->y, button->width, button->height}),
                  (std::tuple{geometry->x + geometry->width - left, geometry->y + 10, left - right, 20}))
            << name;
        EXPECT_TRUE(button->focusable && button->showing) << name;
    }
    EXPECT_EQ(AccessibleButtons::Focused(seen), "") << "the keys belong to the page";

    // The page's own links come first, then the caption from the left.
    const auto home = Button("官网");
    ExpectMark(home, false, "page-focused");
    ASSERT_NO_FATAL_FAILURE(TabTo("官网", 12));
    ExpectMark(home, true, "home-focused");
    ASSERT_TRUE(display.Key("Return"));
    ASSERT_TRUE(install->BrowserCalls().WaitFor(1, 30s)) << install->Output();
    EXPECT_EQ(install->BrowserCalls().Calls().back().at(1), portal.Url("/home.html"));

    ASSERT_NO_FATAL_FAILURE(TabTo("刷新", 1));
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
