// The launcher's own close button ends the client from inside the button's click; on a
// sanitizer build of the client this shows that nothing the click ends is touched after.
#include <gtest/gtest.h>

#include "ClientFixture.h"
#include "ScreenLayout.h"

using namespace std::chrono_literals;

namespace {

class LauncherCloseButton : public e2e::ClientFixture {};

TEST_F(LauncherCloseButton, NoKeepsTheLauncherAndYesEndsTheClientCleanly) {
    ASSERT_NO_FATAL_FAILURE(StartClient({SignInPageSetting()}));
    const auto close = launcher.OnScreen(e2e::layout::kLauncherCloseButton);

    struct Answer {
        const char* keys;
        bool ends;
    };
    for (const Answer answer : {Answer{"alt+n", false}, Answer{"alt+y", true}}) {
        SCOPED_TRACE(answer.keys);
        ASSERT_TRUE(display.ClickAt(close));
        const auto question = display.WaitForWindow("^关闭提示$", 30s);
        ASSERT_TRUE(question.has_value()) << install->Output();
        ASSERT_TRUE(display.Activate(*question) && display.Key(answer.keys));
        ASSERT_TRUE(display.WaitForWindowGone(*question, 30s));
        if (!answer.ends) {
            EXPECT_FALSE(install->WaitForExit(1s).has_value()) << "a No ended the client";
        }
    }
    const auto status = install->WaitForExit(60s);
    ASSERT_TRUE(status.has_value()) << install->Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << "\n" << install->Output();
    EXPECT_EQ(install->Output().find("Sanitizer"), std::string::npos) << install->Output();
}

}  // namespace
