#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

struct OptionsCase {
    std::vector<std::string> arguments;
    CommandLineAction action;
    bool verbose;
    std::vector<std::string> ignored;
};

TEST(CommandLine, OwnOptionsBesideThePlatformsUrlArgument) {
    const std::vector<OptionsCase> cases = {
        {{}, CommandLineAction::Run, false, {}},
        {{"--verbose"}, CommandLineAction::Run, true, {}},
        {{"-url", "\"http://portal/start?a=1\""}, CommandLineAction::Run, false, {}},
        // The address after -url is never read as an option, whatever it looks like.
        {{"-url", "--version", "--verbose"}, CommandLineAction::Run, true, {}},
        {{"-url"}, CommandLineAction::Run, false, {}},
        {{"leftover", "words"}, CommandLineAction::Run, false, {"leftover", "words"}},
        {{"--verbose", "--help"}, CommandLineAction::ShowHelp, true, {}},
        {{"-h"}, CommandLineAction::ShowHelp, false, {}},
        {{"--version", "--bogus"}, CommandLineAction::ShowVersion, false, {}},
        // Platforms' launchers add switches of their own, before and after -url: none stops the client.
        {{"--bogus", "--version"}, CommandLineAction::ShowVersion, false, {"--bogus"}},
        {{"-uid", "5", "-url", "http://p/", "-gameid=varnholt"}, CommandLineAction::Run, false, {"-uid", "5", "-gameid=varnholt"}},
        {{"--uid=5", "--verbose"}, CommandLineAction::Run, true, {"--uid=5"}},
        {{"--url", "http://portal/"}, CommandLineAction::Run, false, {"--url", "http://portal/"}},
        {{"-"}, CommandLineAction::Run, false, {"-"}},
    };
    for (const OptionsCase& c : cases) {
        std::string joined;
        for (const auto& argument : c.arguments) joined += "[" + argument + "]";
        const CommandLine parsed = CommandLine::Parse(c.arguments);
        EXPECT_EQ(parsed.action, c.action) << joined;
        EXPECT_EQ(parsed.verbose, c.verbose) << joined;
        EXPECT_EQ(parsed.ignoredArguments, c.ignored) << joined;
    }
}

}  // namespace
