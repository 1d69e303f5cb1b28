#include "platform/glib/IdlePoster.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ThreadDefaultContext.h"

namespace {

using platform::IdlePoster;

// Each test runs its sources on a main context of its own, as the thread's default.
class IdlePosterTest : public ::testing::Test {
protected:
    void RunReady() { m_ownContext.RunReady(); }

    ThreadDefaultContext m_ownContext;
};

// Each piece runs once, in the order posted, after the event that posted it; a piece posted
// from another's work runs too, later.
TEST_F(IdlePosterTest, RunsEachPieceOnceInOrder) {
    IdlePoster poster;
    std::vector<std::string> ran;
    poster.Post([&] {
        ran.push_back("first");
        poster.Post([&] { ran.push_back("posted by first"); });
    });
    poster.Post([&] { ran.push_back("second"); });
    EXPECT_TRUE(ran.empty()) << "ran before the loop did";
    RunReady();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by first"}));
}

// Cancelled or gone, its pieces never run; a piece may free the poster, and the rest of its
// pieces then never run (the sanitizer build sees any use of the freed poster).
TEST_F(IdlePosterTest, WhatIsLeftNeverRunsOnceItIsCancelledOrGone) {
    std::vector<std::string> ran;
    IdlePoster cancelled;
    cancelled.Post([&] { ran.push_back("cancelled"); });
    cancelled.CancelAll();
    auto gone = std::make_unique<IdlePoster>();
    gone->Post([&] { ran.push_back("gone"); });
    gone.reset();
    auto freed = std::make_unique<IdlePoster>();
    freed->Post([&] {
        ran.push_back("frees");
        freed.reset();
    });
    freed->Post([&] { ran.push_back("after the free"); });
    cancelled.Post([&] { ran.push_back("posted after the cancel"); });
    RunReady();
    EXPECT_EQ(ran, (std::vector<std::string>{"frees", "posted after the cancel"}));
}

}  // namespace
