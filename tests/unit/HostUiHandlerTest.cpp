/*
 * Checks that a default CDocHostUIHandlerImpl's policy hides context menu and scroll bars and
 * exposes nothing external.
 */
#include <gtest/gtest.h>

#include "browser/CDocHostUIHandlerImpl.h"

namespace {

TEST(HostUiHandler, PolicyForPages) {
    const platform::HostUiPolicy policy = CDocHostUIHandlerImpl().Policy();
    EXPECT_FALSE(policy.showContextMenu);
    EXPECT_FALSE(policy.showScrollBars);
    EXPECT_FALSE(policy.exposeExternal);
}

}  // namespace
