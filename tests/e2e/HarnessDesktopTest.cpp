// The end-to-end tests on a contributor's desktop: nothing of it reaches them, and they reach
// nothing of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "OutputFile.h"
#include "StandInDesktop.h"
#include "TempDirectory.h"
#include "Waits.h"

using namespace std::chrono_literals;
using e2e::ChildProcess;

namespace {

// A contributor's desktop, every part of it a stand-in that notes whoever uses it (see
// StandInDesktop.h), with dbus-launch on the PATH: tests of the harness and of the client run
// in it as they run on a desktop. Nothing of it may reach them (no window on its screen, no
// call on its bus or sound server, nothing read or written in its home, none of its
// variables in what they start), and they must pass there as anywhere.
TEST(HarnessDesktop, NothingOfTheDesktopReachesTheTestsRunOnItNorDoTheyReachIt) {
    struct Run {
        std::filesystem::path program;
        std::vector<std::string> tests;
    };
    // Clients without a bus (the ones a library would autolaunch one for), with a stand-in
    // game client, and two on a bus of the test's with a tray.
    std::vector<Run> runs = {{e2e::ProcessExecutable(::getpid()),
                              {"SingleInstance.WithoutASessionBusEachStartRuns",
                               "GameEntry.TheExternalGameClientGetsTheAddressAndTheLauncherExits",
                               "TrayTest.ASecondStartBringsTheGameWindowBackFromTheTray"}}};
#ifdef VARNHOLT_E2E_HARNESS_TESTS
    // The harness's own tools: a GTK window, and a web address opened as a desktop does.
    runs.push_back({VARNHOLT_E2E_HARNESS_TESTS,
                    {"Harness.WebAddressesOpenInTheStandInBrowser", "Harness.ClicksAndKeysReachTheWindow"}});
#endif
    e2e::TempDirectory scratch("varnholt-harness-test");
    e2e::StandInDesktop desktop;
    std::vector<std::unique_ptr<ChildProcess>> programs;
    std::vector<pid_t> pids;
    for (size_t i = 0; i < runs.size(); ++i) {
        std::string filter;
        for (const std::string& test : runs[i].tests) filter += (filter.empty() ? "" : ":") + test;
        ChildProcess::Options options;
        options.argv = {runs[i].program.string(), "--gtest_filter=" + filter};
        options.environment = desktop.Variables();
        options.outputFile = scratch.Path() / ("run-" + std::to_string(i) + ".log");
        programs.push_back(std::make_unique<ChildProcess>(options));
        pids.push_back(programs.back()->Pid());
    }
    // The processes they start are looked at as they come and go.
    const bool ended = e2e::WaitUntil(
        [&] {
            desktop.LookForItsVariables(pids);
            return std::none_of(programs.begin(), programs.end(), [](const auto& program) { return program->Running(); });
        },
        200s, 200ms);
    EXPECT_TRUE(ended) << "the tests run on the desktop did not end within 200 s";
    for (size_t i = 0; i < runs.size(); ++i) {
        const std::string output = e2e::OutputFile(scratch.Path() / ("run-" + std::to_string(i) + ".log")).Text();
        const auto status = programs[i]->Poll();
        EXPECT_TRUE(status && status->Succeeded()) << runs[i].program << "\n" << output;
        for (const std::string& test : runs[i].tests) {
            EXPECT_NE(output.find("[       OK ] " + test + " "), std::string::npos) << test << " did not pass";
        }
    }
    std::string reached;
    for (const std::string& use : desktop.Reached()) reached += "\n  " + use;
    EXPECT_TRUE(reached.empty()) << "the desktop was reached:" << reached;
}

}  // namespace
