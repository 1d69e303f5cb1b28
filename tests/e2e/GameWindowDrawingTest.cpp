// How the game window draws its pages: in software where GL is itself rendered in software,
// as it is on Xvfb (llvmpipe), unless the player forces a way with VARNHOLT_RENDERING; the
// verbose log says which way and why. The engine's GPU path shows in the page's web process
// as the threads of its compositor, which software drawing does without. Whether the game
// page gets WebGL follows the same GL (VARNHOLT_WEBGL forces it); the sign-in page keeps
// the engine's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "GameWindowFixture.h"
#include "TempDirectory.h"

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
        for (const std::string& name : e2e::ProcessThreadNames(process.pid)) {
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
    // Unset unless the case sets it: nothing of the test program's environment reaches the client.
    if (drawing.setting != nullptr) clientEnvironment.Set("VARNHOLT_RENDERING", drawing.setting);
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

// The test's own pages: a sign-in page and a game page that each say which WebGL contexts
// a canvas of theirs gets. A base of the fixture's, so that the folder outlasts the portal.
struct WebGlPages {
    e2e::TempDirectory pages{"webgl"};
};

struct WebGlCase {
    const char* name;
    const char* setting;  // null: unset
    const char* gamePageGets;  // "true" or "false", as the page reports it
    const char* logLine;
};

void PrintTo(const WebGlCase& webGl, std::ostream* out) { *out << webGl.name; }

class GameWindowWebGl : protected WebGlPages, public GameWindow, public ::testing::WithParamInterface<WebGlCase> {
protected:
    GameWindowWebGl() : GameWindow(pages.Path()) {
        // Each context on a canvas of its own: a canvas keeps the first kind it was asked for.
        const std::string report =
            "function gets(kind){return !!document.createElement('canvas').getContext(kind);}"
            "function report(page){return fetch('/log?'+page+'=1&webgl='+gets('webgl')+'&webgl2='+gets('webgl2'),"
            "{cache:'no-store'});}";
        pages.WriteFile("signin.html", "<!doctype html><meta charset=utf-8><title>sign-in</title><script>" + report +
                                           "report('signin').then(function(){location.href='/game.html?play.htm';});"
                                           "</script>");
        pages.WriteFile("game.html", "<!doctype html><meta charset=utf-8><title>webgl</title><script>" + report +
                                         "report('game');</script>");
    }
};

TEST_P(GameWindowWebGl, TheGamePageGetsWebGlTheWayChosenAndTheSignInPageKeepsTheEngines) {
    const WebGlCase& webGl = GetParam();
    if (webGl.setting != nullptr) clientEnvironment.Set("VARNHOLT_WEBGL", webGl.setting);
    clientArguments = {"--verbose"};
    Start("page=" + portal.Url("/signin.html"));
    const auto signIn = WaitForLog("signin", 1, 60s);
    ASSERT_TRUE(signIn.has_value()) << Diagnostics();
    const auto gamePage = WaitForLog("game", 1, 60s);
    ASSERT_TRUE(gamePage.has_value()) << Diagnostics();

    // The engine offers WebGL wherever it can, here too: the setting never reaches the sign-in view.
    EXPECT_EQ(signIn->QueryValue("webgl"), "true");
    EXPECT_EQ(signIn->QueryValue("webgl2"), "true");
    EXPECT_EQ(gamePage->QueryValue("webgl"), webGl.gamePageGets);
    EXPECT_EQ(gamePage->QueryValue("webgl2"), webGl.gamePageGets);
    const std::string output = install->Output();
    EXPECT_NE(output.find(webGl.logLine), std::string::npos) << "no '" << webGl.logLine << "' in:\n" << output;
}

INSTANTIATE_TEST_SUITE_P(
    GameWindow, GameWindowWebGl,
    ::testing::Values(WebGlCase{"Auto", nullptr, "false", "game pages without WebGL: GL is rendered in software ("},
                      WebGlCase{"On", " On", "true", "game pages with WebGL: VARNHOLT_WEBGL=on"}),
    [](const ::testing::TestParamInfo<WebGlCase>& testCase) { return std::string(testCase.param.name); });

// A GL driver that never answers (its stand-in, VARNHOLT_TEST_GL_PROBE=hang, comes back only
// when the process starts tearing down its libraries) holds nothing up: the first game view,
// made as soon as the sign-in page has loaded, waits a frame at most and goes without the GPU
// and without WebGL; the client then ends at once, without running exit's teardown under the
// thread in the driver.
class HungGlDriver : public e2e::ClientFixture {};

TEST_F(HungGlDriver, TheSignInPageLoadsWithoutWaitingAndTheClientEndsAtOnce) {
    Install({SignInPageSetting()});
    const e2e::Environment hang = e2e::Environment::Empty().Set("VARNHOLT_TEST_GL_PROBE", "hang");
    ASSERT_NO_FATAL_FAILURE(StartInstalled({"--verbose"}, &hang));
    ASSERT_TRUE(WaitForSignInPainted()) << Diagnostics();
    const std::string decided = "game pages drawn in software: the display has no GL (the GL driver had not "
                                "answered by the first game view); no answer yet, waited ";
    ASSERT_TRUE(e2e::WaitUntil([&] { return install->Output().find(decided) != std::string::npos; }, 30s))
        << install->Output();
    const std::string output = install->Output();
    // A frame is what it may wait; the main loop answers a second start within 2 s.
    const long waited = std::stol(output.substr(output.find(decided) + decided.size()));
    EXPECT_LT(waited, 500) << output;
    EXPECT_NE(output.find("game pages without WebGL: the display has no GL ("), std::string::npos) << output;

    const auto status = install->CloseAndWaitForExit(display, launcher.Id(), 60s);
    ASSERT_TRUE(status.has_value()) << install->Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << install->Output();
    EXPECT_NE(install->Output().find("the GL driver has not answered since the start"), std::string::npos)
        << install->Output();
    EXPECT_EQ(install->Output().find("came back while the client was ending"), std::string::npos)
        << install->Output();
}

}  // namespace
