#pragma once

#include <string>
#include <vector>

enum class CommandLineAction { Run, ShowHelp, ShowVersion, UsageError };

// The client's own options. "-url ADDRESS" (a platform's way of handing over the start
// page) is no GNU option and passes untouched; words that are no option are left to the
// platforms that use them.
struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    bool verbose = false;
    std::string unknownOption;  // with UsageError

    static CommandLine Parse(const std::vector<std::string>& arguments);
    static std::string Usage(const std::string& programName);
    static std::string Help(const std::string& programName);
};
