/*
 * Reads the system's exec limits and checks whether an environment, after a set of changes, still
 * fits within them.
 */
#include "ExecutionRoom.h"

#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace platform::posix {

namespace {

// The kernel's limit for one string of a program's arguments or environment: 32 pages.
constexpr std::size_t kPagesPerString = 32;
// What a system that does not say allows at least (POSIX's least ARG_MAX).
constexpr std::size_t kLeastTotal = 4096;

// The string, its terminating zero and its pointer in the environment array: "A=1" costs 3 + 1 + 8
// = 12 bytes with 8-byte pointers.
std::size_t EntryBytes(const std::string& entry) { return entry.size() + 1 + sizeof(char*); }

std::string NameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

}  // namespace

ExecutionRoom::Limits ExecutionRoom::OfThisSystem() {
    const long page = ::sysconf(_SC_PAGESIZE);
    const long total = ::sysconf(_SC_ARG_MAX);
    // When sysconf fails, a 4096-byte page gives 131072 bytes per string, and the total falls back
    // to 4096.
    return {static_cast<std::size_t>(page > 0 ? page : 4096) * kPagesPerString,
            total > 0 ? static_cast<std::size_t>(total) : kLeastTotal};
}

std::vector<std::string> ExecutionRoom::CurrentEntries() {
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        entries.emplace_back(*entry);
    }
    return entries;
}

bool ExecutionRoom::Takes(const std::vector<std::string>& entries, const std::vector<Change>& changes,
                          const Limits& limits) {
    std::vector<std::string> after = entries;
    for (const auto& [name, value] : changes) {
        std::string entry = name + "=" + value;
        // One string over the kernel's limit fails at once, whatever the total.
        if (entry.size() + 1 > limits.mostEntryBytes) {
            return false;
        }
        // Only the first entry with the same name is replaced; with none, the change is appended.
        const auto same = std::find_if(after.begin(), after.end(), [&](const std::string& e) { return NameOf(e) == name; });
        if (same != after.end()) {
            *same = std::move(entry);
        } else {
            after.push_back(std::move(entry));
        }
    }
    // The total starts at the 65536 bytes kept for arguments, so the entries themselves must fit
    // in what is left.
    std::size_t total = kArgumentsRoom;
    for (const std::string& entry : after) {
        total += EntryBytes(entry);
    }
    return total <= limits.mostTotalBytes;
}

}  // namespace platform::posix
