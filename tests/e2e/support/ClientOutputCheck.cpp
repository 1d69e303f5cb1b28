/*
 * Scans a client's captured output for lines containing CRITICAL and fails the running test
 * through gtest's ADD_FAILURE, listing each such line indented, while letting the test continue.
 */
#include "ClientOutputCheck.h"

#include <gtest/gtest.h>

#include <sstream>

namespace e2e {

std::vector<std::string> CriticalLines(const std::string& output) {
    std::vector<std::string> found;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // A plain substring match: the word anywhere in a line counts.
        if (line.find("CRITICAL") != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

void ExpectNoCriticals(const std::string& output) {
    const std::vector<std::string> critical = CriticalLines(output);
    if (critical.empty()) {
        return;
    }
    std::string report;
    for (const std::string& line : critical) {
        report += "  " + line + "\n";
    }
    ADD_FAILURE() << "the client reported " << critical.size() << " critical(s):\n" << report;
}

}  // namespace e2e
