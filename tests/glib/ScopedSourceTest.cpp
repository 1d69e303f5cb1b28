#include "platform/glib/ScopedSource.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ThreadDefaultContext.h"

namespace {

using namespace std::chrono_literals;
using platform::ScopedSource;

// Each test runs its sources on a main context of its own, as the thread's default.
class ScopedSourceTest : public ::testing::Test {
protected:
    void RunReady() { m_ownContext.RunReady(); }
    // Waits for timers until `done`; false when it has not come in a while. A bound of its own
    // wakes the loop, which would otherwise wait for ever once nothing is left to run.
    bool RunUntil(const std::function<bool()>& done) {
        bool late = false;
        GSource* bound = g_timeout_source_new_seconds(10);
        g_source_set_callback(bound, +[](gpointer flag) -> gboolean {
            *static_cast<bool*>(flag) = true;
            return G_SOURCE_REMOVE;
        }, &late, nullptr);
        g_source_attach(bound, m_context);
        while (!done() && !late) {
            g_main_context_iteration(m_context, TRUE);
        }
        g_source_destroy(bound);
        g_source_unref(bound);
        return done();
    }

    ThreadDefaultContext m_ownContext;
    GMainContext* m_context = m_ownContext.Get();
};

TEST_F(ScopedSourceTest, RunsOnceOnTheThreadsContextAndIsForgottenThen) {
    ScopedSource idle;
    ScopedSource timeout;
    int idleRuns = 0;
    int timeoutRuns = 0;
    idle.RunAtIdle([&] { ++idleRuns; });
    timeout.RunAfter(1ms, [&] { ++timeoutRuns; });
    EXPECT_TRUE(idle.IsPending());
    EXPECT_EQ(idleRuns, 0) << "ran before the loop did";

    ASSERT_TRUE(RunUntil([&] { return timeoutRuns > 0; }));
    RunReady();
    EXPECT_EQ(idleRuns, 1);
    EXPECT_EQ(timeoutRuns, 1);
    EXPECT_FALSE(idle.IsPending());
    EXPECT_FALSE(timeout.IsPending());
}

// Whatever ends the holder's interest first, the work never runs: a cancel, the holder going,
// or the holder arming it again with other work (which runs instead).
TEST_F(ScopedSourceTest, WorkWhoseHolderLetGoNeverRuns) {
    std::vector<std::string> ran;
    {
        auto gone = std::make_unique<ScopedSource>();
        ScopedSource cancelled;
        ScopedSource armedAgain;
        ScopedSource ticking;
        gone->RunAtIdle([&] { ran.push_back("gone"); });
        cancelled.RunAfter(0ms, [&] { ran.push_back("cancelled"); });
        armedAgain.RunAtIdle([&] { ran.push_back("first"); });
        ticking.RunEvery(1ms, [&] { ran.push_back("ticking"); });
        armedAgain.RunAtIdle([&] { ran.push_back("second"); });
        gone.reset();
        cancelled.Cancel();
        ticking.Cancel();
        EXPECT_FALSE(cancelled.IsPending());
        ScopedSource last;
        last.RunAfter(5ms, [&] { ran.push_back("last"); });
        ASSERT_TRUE(RunUntil([&] { return !ran.empty() && ran.back() == "last"; }));
        RunReady();
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"second", "last"}));
}

TEST_F(ScopedSourceTest, TheWorkMayArmItAgainOrFreeItsHolder) {
    ScopedSource again;
    int runs = 0;
    std::function<void()> work = [&] {
        if (++runs < 3) {
            again.RunAtIdle(work);
        }
    };
    again.RunAtIdle(work);
    g_main_context_iteration(m_context, FALSE);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(again.IsPending()) << "armed again from its own work, then forgotten";
    RunReady();
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(again.IsPending());

    // The sanitizer build sees any use of the holder after its work freed it.
    auto freed = std::make_unique<ScopedSource>();
    bool freedRan = false;
    freed->RunAtIdle([&] {
        freed.reset();
        freedRan = true;
    });
    auto ticking = std::make_unique<ScopedSource>();
    int ticks = 0;
    ticking->RunEvery(1ms, [&] {
        if (++ticks == 2) {
            ticking.reset();
        }
    });
    ASSERT_TRUE(RunUntil([&] { return freedRan && ticking == nullptr; }));
    bool later = false;
    ScopedSource sentinel;
    sentinel.RunAfter(5ms, [&] { later = true; });
    ASSERT_TRUE(RunUntil([&] { return later; }));
    EXPECT_EQ(ticks, 2) << "a repeating source ran on after its holder went";
}

TEST_F(ScopedSourceTest, ItRunsAtItsPriority) {
    std::vector<std::string> order;
    ScopedSource idle;
    ScopedSource urgent;
    idle.RunAtIdle([&] { order.push_back("idle"); });
    urgent.RunAtIdle([&] { order.push_back("urgent"); }, G_PRIORITY_DEFAULT);
    RunReady();
    EXPECT_EQ(order, (std::vector<std::string>{"urgent", "idle"}));
}

}  // namespace
