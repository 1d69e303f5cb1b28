// Whether the environment the client leaves its web engine still starts a program: no variable
// past the kernel's limit for one string, and all of them within the total, with room kept for
// the arguments.
#include <gtest/gtest.h>

#include "platform/posix/ExecutionRoom.h"

namespace {

using platform::posix::ExecutionRoom;

// Bytes one entry takes of the total: its text, its zero and its pointer.
std::size_t Cost(const std::string& entry) { return entry.size() + 1 + sizeof(char*); }

struct Case {
    const char* what;
    std::vector<std::string> entries;
    std::vector<ExecutionRoom::Change> changes;
    std::size_t totalBeyondArguments;
    bool takes;
};

TEST(ExecutionRoom, TakesWhatFitsAndNothingOnePast) {
    // One entry may be at most 32 bytes with its zero; "V=" and 29 characters is exactly that.
    const std::string longest(29, 'x');
    const std::string player = "P=" + std::string(20, 'p');
    const Case cases[] = {
        {"an entry at the limit for one", {}, {{"V", longest}}, 1000, true},
        {"an entry one past it", {}, {{"V", longest + "x"}}, 1000, false},
        {"a lengthened variable one past it", {player}, {{"P", std::string(30, 'p')}}, 1000, false},
        {"everything at the total", {player}, {{"V", longest}}, Cost(player) + Cost("V=" + longest), true},
        {"everything one past the total", {player}, {{"V", longest}}, Cost(player) + Cost("V=" + longest) - 1, false},
        {"a variable replaced, not added", {player}, {{"P", "short"}}, Cost("P=short"), true},
        {"the second change past the total", {}, {{"A", "1"}, {"B", "2"}}, Cost("A=1") + Cost("B=2") - 1, false},
        {"no change in a full environment", {player}, {}, Cost(player), true},
    };
    for (const Case& c : cases) {
        const ExecutionRoom::Limits limits{32, ExecutionRoom::kArgumentsRoom + c.totalBeyondArguments};
        EXPECT_EQ(ExecutionRoom::Takes(c.entries, c.changes, limits), c.takes) << c.what;
    }
}

}  // namespace
