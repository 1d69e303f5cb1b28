#pragma once

#include <string>
#include <vector>

enum class CommandLineAction { Run, ShowHelp, ShowVersion };

// The client's own options. Platforms' launchers start the client with switches of their own
// ("-uid 5", "-gameid=…", "-url ADDRESS" for the start page): they never stop it. Whatever is
// not the client's own is kept for the --verbose log and otherwise left to the settings.
struct CommandLine {
    CommandLineAction action = CommandLineAction::Run;
    bool verbose = false;
    std::vector<std::string> ignoredArguments;

    static CommandLine Parse(const std::vector<std::string>& arguments);
    static std::string Usage(const std::string& programName);
    static std::string Help(const std::string& programName);
};
