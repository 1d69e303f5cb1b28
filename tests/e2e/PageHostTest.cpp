// How the two browsers host their pages: the sign-in page gets no window.external, no
// scroll bars and no context menu; the game page gets window.external.getAppVersion and no
// scroll bars either; both keep script dialogs to themselves.
#include <gtest/gtest.h>

#include <thread>

#include "Artifacts.h"
#include "ClientFixture.h"
#include "ScreenImage.h"

using namespace std::chrono_literals;

namespace {

std::optional<demo_portal::RequestRecord> HostReport(const demo_portal::PortalServer& portal, const std::string& role) {
    for (const auto& request : portal.RequestsTo("/log")) {
        if (request.QueryValue("host_role") == role) {
            return request;
        }
    }
    return std::nullopt;
}

bool WaitForHostReport(const demo_portal::PortalServer& portal, const std::string& role, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (HostReport(portal, role)) {
            return true;
        }
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

class PageHost : public e2e::ClientFixture {};

TEST_F(PageHost, SignInPageAndGamePageAreHostedDifferently) {
    Install({"page=" + portal.Url("/host-check.html?enter=1")});
    install->Start(display);

    ASSERT_TRUE(WaitForHostReport(portal, "launcher", 60s)) << install->Output();
    const auto launcherReport = HostReport(portal, "launcher");
    EXPECT_EQ(launcherReport->QueryValue("external"), "null");
    EXPECT_EQ(launcherReport->QueryValue("vbar"), "0");
    EXPECT_EQ(launcherReport->QueryValue("hbar"), "0");
    EXPECT_EQ(launcherReport->QueryValue("scrollbar_width"), "none");
    EXPECT_LT(std::stoi(launcherReport->QueryValue("alert_ms").value_or("99999")), 1000) << "no dialog held the page";

    ASSERT_TRUE(WaitForHostReport(portal, "game", 60s)) << install->Output();
    const auto gameReport = HostReport(portal, "game");
    EXPECT_EQ(gameReport->QueryValue("external"), "object");
    EXPECT_EQ(gameReport->QueryValue("version"), "1.0.0.1");
    // Overlay scroll bars take no room, so the style the host asks for is what tells: the
    // game window's host shows none either.
    EXPECT_EQ(gameReport->QueryValue("scrollbar_width"), "none");
    EXPECT_LT(std::stoi(gameReport->QueryValue("alert_ms").value_or("99999")), 1000) << "no dialog held the page";
}

TEST_F(PageHost, RightClickOnTheSignInPageShowsNoMenu) {
    Install({"page=" + portal.Url("/host-check.html")});
    install->Start(display);
    ASSERT_TRUE(WaitForHostReport(portal, "launcher", 60s)) << install->Output();
    const auto window = e2e::LauncherWindow::WaitFor(display, 30s);
    ASSERT_TRUE(window.has_value());
    const auto click = window->PageOnScreen({200, 150});

    // The page paints a while after its report went out.
    const auto before = e2e::ArtifactPath("page-host-before-right-click.png");
    const auto isBackground = [](const e2e::Rgb& pixel) { return pixel.Near({0x1c, 0x18, 0x15}, 6); };
    const auto painted = display.WaitForPixel(click.x, click.y, isBackground, before, 30s);
    ASSERT_TRUE(painted && isBackground(painted->Pixel(click.x, click.y))) << "the page never painted; see " << before;
    ASSERT_TRUE(display.ClickAt(click, 3));
    // What is checked is an absence (no menu), so time is the condition: a context menu maps
    // within a few hundred milliseconds of the click.
    std::this_thread::sleep_for(1s);
    const auto after = e2e::ArtifactPath("page-host-after-right-click.png");
    ASSERT_TRUE(display.Screenshot(after));

    const auto first = e2e::ScreenImage::Load(before);
    const auto second = e2e::ScreenImage::Load(after);
    // A menu would open to the lower right of the pointer.
    int changed = 0;
    for (int y = click.y; y < click.y + 150; ++y) {
        for (int x = click.x; x < click.x + 150; ++x) {
            const auto a = first.Pixel(x, y);
            const auto b = second.Pixel(x, y);
            changed += (a.r != b.r || a.g != b.g || a.b != b.b) ? 1 : 0;
        }
    }
    EXPECT_LT(changed, 50) << "see " << before << " and " << after;
}

}  // namespace
