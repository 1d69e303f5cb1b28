#include <gtest/gtest.h>

#include <algorithm>

#include "LauncherScene.h"
#include "app/AppSettings.h"
#include "app/ClientLog.h"

namespace {

class ClientLogTest : public LauncherFixture {};

// What a supporter asks for: the files read and the entry handed off, never its query.
TEST_F(ClientLogTest, TellsTheSettingsFilesReadAndTheEntryWithoutItsQuery) {
    WriteSettingsFile("platform=rediruri\n");
    RunClient(
        [&](LauncherScene& scene) {
            scene.LoadStartPage();
            EXPECT_FALSE(scene.view.RequestNavigation("http://portal/game/play.htm?session=s3cret"));
        },
        [](platform::headless::HeadlessWindow&) {});
    std::string all;
    for (const auto& [level, line] : backend.logLines) all += line + "\n";
    EXPECT_NE(all.find("settings read from " + SettingsPath().string()), std::string::npos) << all;
    EXPECT_NE(all.find("game entry http://portal/game/play.htm, handed to the game window"), std::string::npos) << all;
    EXPECT_EQ(all.find("s3cret"), std::string::npos) << all;
}

// A portal out of reach is the first thing a supporter looks for, so it is a warning: it
// shows without --verbose.
TEST_F(ClientLogTest, APageOutOfReachIsAWarningWithoutItsQuery) {
    RunClient(
        [&](LauncherScene& scene) {
            scene.view.FinishLoad();  // about:blank, then the sign-in page fails
            scene.view.FailLoad("Could not connect: Connection refused");
            EXPECT_FALSE(scene.view.RequestNavigation("http://portal/game/play.htm?session=s3cret"));
        },
        [](platform::headless::HeadlessWindow& game) {
            ASSERT_NE(game.WebViewAt(0), nullptr);
            game.WebViewAt(0)->FailLoad("Connection timed out");
        });
    std::vector<std::string> warnings;
    for (const auto& [level, line] : backend.logLines) {
        if (level == platform::LogLevel::Warning) warnings.push_back(line);
    }
    const std::string start = AddressForLog(AppSettings::Instance().GetStartPage());
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "the sign-in page could not be loaded: " + start + " (Could not connect: Connection refused)",
                            "the game page could not be loaded: http://portal/game/play.htm (Connection timed out)"}));
}

}  // namespace
