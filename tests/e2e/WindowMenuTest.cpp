// The game window's system-menu zone (the caption icon) under a window manager that has no
// window menu to show for the client (openbox): the client's own menu opens, offers what
// the window's state allows, and its picks act as the window manager's items do.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

#include "ClientFixture.h"

using namespace std::chrono_literals;

namespace {

class WindowMenu : public e2e::ClientFixture {
protected:
    void SetUp() override {
        ClientFixture::SetUp();
        Install({"page=" + portal.EntryUrl(portal.Url("/game/scroll-play.html"))});
        LaunchInstalled();
        const auto window = display.WaitForWindow("^scroll 0,0$", 60s);
        ASSERT_TRUE(window.has_value()) << install->Output();
        game = *window;
        ASSERT_TRUE(e2e::WaitUntil([&] { return Maximised(); }, 30s)) << Evidence("not-maximised");
    }

    e2e::WindowGeometry Window() const { return display.Geometry(game).value_or(e2e::WindowGeometry{}); }
    bool Maximised() const { return Window().width == display.Width(); }

    // The client's windows on screen straight under the root: its pop-up menus, which the
    // window manager does not frame.
    std::map<e2e::WindowId, e2e::WindowGeometry> UnframedClientWindows() const {
        std::map<e2e::WindowId, e2e::WindowGeometry> windows;
        const std::string tree =
            e2e::RunTreeWalk({"xwininfo", "-root", "-children"}, display.ClientEnvironment()).output;
        std::istringstream lines(tree);
        for (std::string line; std::getline(lines, line);) {
            unsigned long id = 0;
            e2e::WindowGeometry geometry;
            const size_t at = line.find(")  ");
            if (line.find("(\"orvex-client\" ") != std::string::npos && at != std::string::npos &&
                std::sscanf(line.c_str(), " %lx", &id) == 1 &&
                std::sscanf(line.c_str() + at + 3, "%dx%d+%d+%d", &geometry.width, &geometry.height, &geometry.x,
                            &geometry.y) == 4 &&
                actions.IsViewable(id)) {
                windows[id] = geometry;
            }
        }
        return windows;
    }

    // Presses on the caption icon; the menu that opens there: a new such window whose corner
    // is at the pointer.
    std::optional<e2e::WindowGeometry> OpenMenu() {
        const auto window = Window();
        const e2e::ScreenPoint icon{window.x + 22, window.y + 20};
        const auto before = UnframedClientWindows();
        if (!display.ClickAt(icon)) return std::nullopt;
        std::optional<e2e::WindowGeometry> menu;
        e2e::WaitUntil([&] {
            for (const auto& [id, geometry] : UnframedClientWindows()) {
                if (!before.contains(id) && std::abs(geometry.x - icon.x) < 30 && std::abs(geometry.y - icon.y) < 30) {
                    menuWindow = id;
                    menu = geometry;
                }
            }
            return menu.has_value();
        }, 30s);
        return menu;
    }

    // Walks the menu by keyboard (disabled items are passed over) and picks.
    bool Pick(int downs) {
        for (int i = 0; i < downs; ++i) {
            if (!display.Key("Down")) return false;
        }
        return display.Key("Return") && e2e::WaitUntil([&] { return !actions.IsViewable(menuWindow); }, 30s);
    }

    e2e::FrameActions actions{display};
    e2e::WindowId game = 0;
    e2e::WindowId menuWindow = 0;
};

// Items, top down: 还原, 移动, 大小, 最小化, 最大化, then 关闭 below a separator.
TEST_F(WindowMenu, TheCaptionIconOpensTheClientsWindowMenu) {
    // Maximised, only 还原, 最小化 and 关闭 are enabled: the third step lands on 关闭.
    const auto menu = OpenMenu();
    ASSERT_TRUE(menu.has_value()) << "no menu opened; " << Evidence("no-menu");
    EXPECT_GE(menu->height, 6 * 16) << "six items";
    ASSERT_TRUE(Pick(3)) << Evidence("pick-close");
    const auto question = display.WaitForWindow("^关闭提示$", 30s);
    ASSERT_TRUE(question.has_value()) << "关闭 did not ask; " << Evidence("no-question");
    ASSERT_TRUE(display.Activate(*question) && display.Key("alt+n") && display.WaitForWindowGone(*question, 30s));
    EXPECT_TRUE(install->Running());

    // The first enabled item is 还原.
    ASSERT_TRUE(OpenMenu().has_value()) << Evidence("no-menu-2");
    ASSERT_TRUE(Pick(1)) << Evidence("pick-restore");
    ASSERT_TRUE(e2e::WaitUntil([&] { return !Maximised(); }, 30s)) << "还原 did not restore; " << Evidence("restore");

    // Restored, 还原 is disabled and 移动, 大小, 最小化, 最大化 are enabled: the fourth is 最大化.
    ASSERT_TRUE(OpenMenu().has_value()) << Evidence("no-menu-3");
    ASSERT_TRUE(Pick(4)) << Evidence("pick-maximise");
    ASSERT_TRUE(e2e::WaitUntil([&] { return Maximised(); }, 30s)) << "最大化 did not maximise; " << Evidence("maximise");
}

// 移动 hands the window to the window manager's keyboard move.
TEST_F(WindowMenu, MoveMovesTheWindowWithTheArrowKeys) {
    ASSERT_TRUE(OpenMenu().has_value()) << Evidence("no-menu");
    ASSERT_TRUE(Pick(1)) << Evidence("pick-restore");
    ASSERT_TRUE(e2e::WaitUntil([&] { return !Maximised(); }, 30s)) << Evidence("restore");
    const auto before = Window();

    ASSERT_TRUE(OpenMenu().has_value()) << Evidence("no-menu-2");
    ASSERT_TRUE(Pick(1));
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(display.Key("Right"));
    ASSERT_TRUE(display.Key("Return"));
    EXPECT_TRUE(e2e::WaitUntil([&] { return Window().x > before.x + 20; }, 30s))
        << "the window stayed at " << before.x << "; " << Evidence("move");
}

}  // namespace
