/*
 * Reads the arguments in one pass. --help and --version return at once with their action, so later
 * arguments are never looked at. --verbose sets a flag, and -url skips its value, which
 * GetStartPage reads for itself. Everything else is kept in order in ignoredArguments. Usage and
 * Help build their text around the given program name.
 */
#include "CommandLine.h"

CommandLine CommandLine::Parse(const std::vector<std::string>& arguments) {
    CommandLine result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "-url") {
            // ["-url", "--help"] gives Run, because "--help" is taken as the address; a trailing
            // "-url" just ends the loop.
            ++i;  // its address may look like anything, an option included
        } else if (argument == "--help" || argument == "-h") {
            // ["--verbose", "-h", "--version"] gives ShowHelp with verbose set; "--version" is
            // never reached.
            result.action = CommandLineAction::ShowHelp;
            return result;
        } else if (argument == "--version") {
            result.action = CommandLineAction::ShowVersion;
            return result;
        } else if (argument == "--verbose") {
            result.verbose = true;
        } else {
            result.ignoredArguments.push_back(argument);
        }
    }
    return result;
}

std::string CommandLine::Usage(const std::string& programName) {
    return "Usage: " + programName + " [--verbose] [-url ADDRESS] | --help | --version\n";
}

// Help begins with Usage, so both print the same synopsis line.
std::string CommandLine::Help(const std::string& programName) {
    return Usage(programName) +
           "\n"
           "The desktop client of the browser game Varnholt: the launcher with the platform's\n"
           "sign-in page, then the game.\n"
           "\n"
           "  --verbose      log which settings files were read and what the client does,\n"
           "                 on standard error\n"
           "  -url ADDRESS   the start page, for platforms that hand it over this way\n"
           "  --help         show this help and exit\n"
           "  --version      show the version and exit\n"
           "\n"
           "Other arguments, such as the switches platforms' launchers add, are ignored.\n"
           "\n"
           "Settings: pm_config.ini beside the executable, $XDG_CONFIG_DIRS/varnholt/pm_config.ini,\n"
           "$XDG_CONFIG_HOME/varnholt/pm_config.ini (see the manual page).\n";
}
