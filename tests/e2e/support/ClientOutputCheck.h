#pragma once

#include <string>
#include <vector>

namespace e2e {

// The lines of a client's output where GLib reports a critical: a clean run has none.
std::vector<std::string> CriticalLines(const std::string& output);

// Fails the running test with those lines, when there are any.
void ExpectNoCriticals(const std::string& output);

}  // namespace e2e
