/*
 * Checks platform::WordingFor for each PageFailure kind: every kind gets its own heading, only
 * Unreachable's detail names the network, an error status quotes its HTTP code, and two headings
 * are fixed text.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/PageFailureWording.h"

using platform::PageFailure;

// Each failure says what happened: only an unreachable server sends the player to the network.
TEST(PageFailureWording, EachFailureSaysWhatHappened) {
    const PageFailure failures[] = {
        {PageFailure::Kind::Unreachable},    {PageFailure::Kind::UnusableAddress}, {PageFailure::Kind::ErrorStatus, 503},
        {PageFailure::Kind::LoginCancelled}, {PageFailure::Kind::KeepsCrashing},
    };
    std::set<std::string> headings;
    for (const PageFailure& failure : failures) {
        const auto wording = platform::WordingFor(failure);
        // std::set::insert reports false in second on a repeat, so two kinds sharing one heading
        // fail here.
        EXPECT_TRUE(headings.insert(wording.heading).second) << wording.heading << " says two things";
        const bool blamesNetwork = wording.detail.find("网络") != std::string::npos;
        // Comparing the two bools fails both ways: another kind's detail that names the network,
        // or an Unreachable detail that does not.
        EXPECT_EQ(blamesNetwork, failure.kind == PageFailure::Kind::Unreachable) << wording.detail;
    }
    EXPECT_NE(platform::WordingFor({PageFailure::Kind::ErrorStatus, 503}).detail.find("HTTP 503"), std::string::npos);
    EXPECT_EQ(platform::WordingFor({PageFailure::Kind::LoginCancelled}).heading, "需要登录才能打开此页面");
    EXPECT_EQ(platform::WordingFor({PageFailure::Kind::KeepsCrashing}).heading, "页面多次意外终止");
}
