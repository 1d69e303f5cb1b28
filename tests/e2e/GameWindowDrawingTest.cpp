// How the game window draws its pages: in software where GL is itself rendered in software,
// as it is on Xvfb (llvmpipe), unless the player forces a way with VARNHOLT_RENDERING; the
// verbose log says which way and why. The engine's GPU path shows in the page's web process
// as the threads of its compositor, which software drawing does without.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GameWindowFixture.h"

using namespace game_window_test;

namespace {

struct DrawingCase {
    const char* name;
    const char* setting;  // null: unset
    bool gpu;
    std::vector<std::string> logLines;
};

// Named in test names and failures by its case.
void PrintTo(const DrawingCase& drawing, std::ostream* out) { *out << drawing.name; }

class GameWindowDrawing : public GameWindow, public ::testing::WithParamInterface<DrawingCase> {};

// The client's web processes' threads, as "pid:name".
std::vector<std::string> WebProcessThreads(pid_t client) {
    std::vector<std::string> threads;
    for (const auto& process : e2e::Descendants(client)) {
        if (process.name.rfind("WebKitWebProces", 0) != 0) continue;
        std::error_code error;
        for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(process.pid) + "/task", error)) {
            std::string name;
            std::getline(std::ifstream(task.path() / "comm"), name);
            threads.push_back(std::to_string(process.pid) + ":" + name);
        }
    }
    return threads;
}

bool ComposesOnTheGpu(const std::vector<std::string>& threads) {
    // The thread is "ThreadedCompositor", its short name the last 15 characters.
    for (const std::string& thread : threads) {
        if (thread.find("Compositor") != std::string::npos) return true;
    }
    return false;
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += item + " ";
    return text;
}

TEST_P(GameWindowDrawing, TheGamePageDrawsTheWayChosenAndTheLogSaysWhy) {
    const DrawingCase& drawing = GetParam();
    if (drawing.setting != nullptr) {
        clientEnvironment.Set("VARNHOLT_RENDERING", drawing.setting);
    } else {
        ::unsetenv("VARNHOLT_RENDERING");
    }
    clientArguments = {"--verbose"};
    EnterGame();
    ASSERT_TRUE(WaitForPageReport(1).has_value()) << Diagnostics();
    // Either way the page shows: never a blank window.
    ASSERT_TRUE(WaitForGamePainted(Name() + ".png")) << "see " << e2e::ArtifactPath(Name() + ".png") << "\n"
                                                     << Diagnostics();

    if (drawing.gpu) {
        EXPECT_TRUE(e2e::WaitUntil([&] { return ComposesOnTheGpu(WebProcessThreads(install->Pid())); }, 30s))
            << "no compositor thread: " << Joined(WebProcessThreads(install->Pid()));
    } else {
        // Painted, so a GPU path would have its compositor running by now.
        const auto threads = WebProcessThreads(install->Pid());
        EXPECT_FALSE(threads.empty());
        EXPECT_FALSE(ComposesOnTheGpu(threads)) << Joined(threads);
    }
    const std::string output = install->Output();
    for (const std::string& line : drawing.logLines) {
        EXPECT_NE(output.find(line), std::string::npos) << "no '" << line << "' in:\n" << output;
    }
    // The page's web process took the choice: it lived on.
    EXPECT_EQ(output.find("web process died"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(
    GameWindow, GameWindowDrawing,
    ::testing::Values(
        DrawingCase{"Auto", nullptr, false, {"game pages drawn in software: GL is rendered in software ("}},
        DrawingCase{"Software", "software", false, {"game pages drawn in software: VARNHOLT_RENDERING=software"}},
        DrawingCase{"Gpu", "gpu", true, {"game pages drawn on the GPU: VARNHOLT_RENDERING=gpu"}},
        DrawingCase{"UnknownValue",
                    "sideways",
                    false,
                    {"VARNHOLT_RENDERING='sideways' is not software, gpu or auto",
                     "game pages drawn in software: GL is rendered in software ("}}),
    [](const ::testing::TestParamInfo<DrawingCase>& testCase) { return std::string(testCase.param.name); });

}  // namespace
