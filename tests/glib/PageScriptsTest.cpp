#include "platform/gtk/page/PageScripts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/gtk/page/PageNotifications.h"

extern "C" void varnholt_register_resource(void);

namespace {

using platform::gtk::PageScriptText;

class PageScriptsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { varnholt_register_resource(); }
};

// A script missing from the client's resources leaves its feature without its page side, and
// nothing else says so.
TEST_F(PageScriptsTest, EveryScriptTheViewRunsIsInTheResources) {
    for (const char* name : {"drops.js", "drops-step.js", "wake-lock.js", "wake-lock-step.js", "notifications.js",
                             "zoom-wheel.js", "painted.js", "external.js", "no-external.js"}) {
        EXPECT_FALSE(PageScriptText(name).empty()) << name;
    }
}

// The page's script holds back a picture address longer than the view takes: a shorter bound
// loses pictures the view would show, a longer one sends the view what it drops.
TEST_F(PageScriptsTest, TheNotificationScriptBoundsPictureAddressesAsTheViewDoes) {
    const std::string bound =
        "var MOST = " + std::to_string(platform::gtk::PageNotifications::kMostIconAddress) + ";";
    EXPECT_NE(PageScriptText("notifications.js").find(bound), std::string::npos) << bound;
}

}  // namespace
