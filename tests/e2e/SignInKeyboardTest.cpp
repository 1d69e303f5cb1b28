// A player without a pointer: the launcher's page has the keyboard as soon as it shows,
// without a click. F5 asks for the page again, Tab reaches its controls and typing fills
// them in, on the sign-in page, on the client's error page and after the slow page's notice,
// whose "重试" has the keys while it shows.
#include "LauncherEdgeCasesFixture.h"

namespace launcher_edge_cases {
namespace {

class SignInKeyboard : public LauncherEdgeCases {
protected:
    void StartOn(const std::string& page) {
        Install({"page=" + page});
        StartInstalled({"--verbose"});
    }

    // How many pages the panel has put in its place (a sign-in page, an error page).
    std::size_t PagesShown() const {
        const std::string output = install->Output();
        std::size_t count = 0;
        for (auto at = output.find(kShown); at != std::string::npos; at = output.find(kShown, at + 1)) ++count;
        return count;
    }
    bool WaitForPagesShown(std::size_t count) const {
        return e2e::WaitUntil([&] { return PagesShown() >= count; }, 60s);
    }

    // The demo player into the form by keys alone: the account field has the focus when the
    // page loads, Tab goes on to the password, Enter sends the form.
    void SignInByKeyboard() {
        ASSERT_TRUE(display.Type(e2e::SignInPage::kAccount) && display.Key("Tab") &&
                    display.Type(e2e::SignInPage::kPassword) && display.Key("Return"));
        const auto sent = portal.WaitForRequest("/login", 60s);
        ASSERT_TRUE(sent.has_value()) << "the form was not sent; " << Diagnostics() << Evidence("form");
        EXPECT_EQ(sent->method, "POST");
        EXPECT_NE(sent->body.find("account=hero01"), std::string::npos) << sent->body;
        EXPECT_NE(sent->body.find("password=secret"), std::string::npos) << sent->body;
    }

    bool WaitForSlowNotice() const {
        return e2e::WaitUntil([&] { return install->Output().find("page slow, retry offered") != std::string::npos; },
                              60s);
    }

    static constexpr const char* kShown = "sign-in page loaded: ";
};

TEST_F(SignInKeyboard, TheSignInPageHasTheKeysWithoutAClick) {
    StartOn(portal.Url("/login.html?game=varnholt"));
    ASSERT_TRUE(WaitForSignInPainted()) << install->Output();
    ASSERT_TRUE(WaitForPagesShown(1)) << install->Output();
    EXPECT_TRUE(PressUntilRequested("F5", "/login.html", 2)) << "F5 did not reload; " << Diagnostics();
    ASSERT_TRUE(WaitForPagesShown(2)) << install->Output();
    SignInByKeyboard();
}

TEST_F(SignInKeyboard, TheErrorPageHasTheKeysWithoutAClick) {
    StartOn(portal.Url("/fail?status=503"));
    ASSERT_TRUE(WaitForPagesShown(1)) << install->Output();
    EXPECT_TRUE(PressUntilRequested("F5", "/fail", 2)) << "F5 did not ask again; " << Diagnostics();
    ASSERT_TRUE(WaitForPagesShown(2)) << install->Output();
    // Its one control, "重试", first in the page.
    const std::size_t before = portal.CountRequests("/fail");
    ASSERT_TRUE(display.Key("Tab") && display.Key("Return"));
    EXPECT_TRUE(portal.WaitForRequests("/fail", before + 1, 60s))
        << "重试 was not pressed; " << Diagnostics() << Evidence("retry");
}

TEST_F(SignInKeyboard, TheSlowNoticesRetryHasTheKeysAndThePageAfterIt) {
    // Held until the test lets it go on to the sign-in page.
    StartOn(portal.Url("/hang?then=%2Flogin.html%3Fgame%3Dvarnholt"));
    ASSERT_TRUE(WaitForSlowNotice()) << install->Output();
    EXPECT_TRUE(PressUntilRequested("F5", "/hang", 2)) << "F5 did not ask again; " << Diagnostics() << Evidence("F5");
    const std::size_t before = portal.CountRequests("/hang");
    ASSERT_TRUE(display.Key("space"));
    EXPECT_TRUE(portal.WaitForRequests("/hang", before + 1, 60s))
        << "重试 was not pressed; " << Diagnostics() << Evidence("space");

    portal.AnswerHeldRequests();
    ASSERT_TRUE(WaitForPagesShown(1)) << Diagnostics();
    ASSERT_TRUE(WaitForSignInPainted()) << install->Output();
    SignInByKeyboard();
}

// Keys the player has put on a launcher button stay there when the notice shows.
TEST_F(SignInKeyboard, TheSlowNoticeLeavesTheKeysOnTheButtonThePlayerChose) {
    Install({"page=" + portal.Url("/hang?x=1"), "home=" + portal.Url("/home.html")});
    StartInstalled({"--verbose"});
    ASSERT_TRUE(portal.WaitForRequest("/hang", 30s).has_value()) << Diagnostics();
    ASSERT_TRUE(display.Key("Tab"));  // 官网, first in reading order while no page shows
    ASSERT_TRUE(WaitForSlowNotice()) << install->Output();
    ASSERT_TRUE(display.Key("Return"));
    EXPECT_TRUE(install->BrowserCalls().WaitFor(1, 30s)) << "官网 lost the keys; " << Diagnostics() << Evidence("return");
}

}  // namespace
}  // namespace launcher_edge_cases
