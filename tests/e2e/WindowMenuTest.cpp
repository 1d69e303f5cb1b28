// The game window's system-menu zone (the caption icon) under a window manager that has no
// window menu to show for the client (openbox): the client's own menu opens, offers what
// the window's state allows, and its picks act as the window manager's items do.
#include <gtest/gtest.h>

#include "Artifacts.h"
#include "ClientInstall.h"
#include "DisplaySession.h"
#include "FrameActions.h"
#include "PortalServer.h"

using namespace std::chrono_literals;

namespace {

class WindowMenu : public ::testing::Test {
protected:
    void SetUp() override {
        portal.Start();
        install = std::make_unique<e2e::ClientInstall>(e2e::ClientInstall::Options{
            .configLines = {"page=" + portal.EntryUrl(portal.Url("/game/scroll-play.html"))}});
        install->Start(display);
        const auto window = display.WaitForWindow("^scroll 0,0$", 60s);
        ASSERT_TRUE(window.has_value()) << install->Output();
        game = *window;
        ASSERT_TRUE(e2e::WaitUntil([&] { return Maximised(); }, 30s)) << Evidence("not-maximised");
    }

    e2e::WindowGeometry Window() const { return display.Geometry(game).value_or(e2e::WindowGeometry{}); }
    bool Maximised() const { return Window().width == display.Width(); }

    // The client's pop-up windows that are on screen (menus have no name and no frame).
    std::vector<e2e::WindowId> Popups() const {
        std::vector<e2e::WindowId> popups;
        for (const e2e::WindowId window : actions.WindowsOfClass("orvex-client")) {
            if (window != game && display.WindowName(window).empty() && actions.IsViewable(window)) {
                popups.push_back(window);
            }
        }
        return popups;
    }

    // Presses on the caption icon; the menu that opens there.
    std::optional<e2e::WindowGeometry> OpenMenu() {
        const auto window = Window();
        if (!actions.MovePointer({window.x + 22, window.y + 20}) || !actions.Click()) return std::nullopt;
        std::optional<e2e::WindowGeometry> menu;
        e2e::WaitUntil([&] {
            for (const e2e::WindowId popup : Popups()) menu = display.Geometry(popup);
            return menu.has_value();
        }, 30s);
        return menu;
    }

    // Walks the menu by keyboard (disabled items are passed over) and picks.
    bool Pick(int downs) {
        for (int i = 0; i < downs; ++i) {
            if (!display.Key("Down")) return false;
        }
        return display.Key("Return") && e2e::WaitUntil([&] { return Popups().empty(); }, 30s);
    }

    std::string Evidence(const std::string& tag) const {
        const auto file = e2e::ArtifactPath(e2e::CurrentTestName() + "-" + tag + ".png");
        display.Screenshot(file);
        return "see " + file.string() + "\nclient output:\n" + install->Output();
    }

    demo_portal::PortalServer portal{{e2e::DemoPortalRoot()}};
    e2e::DisplaySession display;
    e2e::FrameActions actions{display};
    std::unique_ptr<e2e::ClientInstall> install;
    e2e::WindowId game = 0;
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
