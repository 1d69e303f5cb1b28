#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace platform::posix {

// What exec takes of a program's environment: no one NAME=value longer than the kernel's limit
// for a single string, and all of them, with the program's arguments, within the system's
// total. A variable the client lengthens for the programs it starts must stay inside both, or
// those programs cannot start at all.
class ExecutionRoom {
public:
    struct Limits {
        std::size_t mostEntryBytes = 0;  // one NAME=value with its terminating zero
        std::size_t mostTotalBytes = 0;  // every argument and variable, with their pointers
    };
    using Change = std::pair<std::string, std::string>;

    // Room kept for the arguments of the programs started (the engine's sandbox names folders
    // there) and the variables they add of their own.
    static constexpr std::size_t kArgumentsRoom = 64 * 1024;

    static Limits OfThisSystem();
    // The process's own environment, as NAME=value entries.
    static std::vector<std::string> CurrentEntries();
    // Whether `entries` with every change applied (a variable set anew, or replaced) still start
    // a program, with kArgumentsRoom to spare.
    static bool Takes(const std::vector<std::string>& entries, const std::vector<Change>& changes, const Limits& limits);
};

}  // namespace platform::posix
