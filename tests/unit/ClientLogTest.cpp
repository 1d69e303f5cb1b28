#include <gtest/gtest.h>

#include <algorithm>

#include "LauncherScene.h"
#include "app/ClientLog.h"

namespace {

TEST(AddressForLog, KeepsSchemeHostAndPathOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://portal.example/game/play.htm?token=s3cret#frag", "https://portal.example/game/play.htm"},
        {"http://user:pass@portal.example:8080/a?b", "http://portal.example:8080/a"},
        {"http://portal.example?sid=1", "http://portal.example"},
        {"http://portal.example/p@th/x?q", "http://portal.example/p@th/x"},
        {"data:text/html,<h1>token</h1>", "data:"},
        {"javascript:steal(document.cookie)", "javascript:"},
        {"no scheme at all", ""},
    };
    for (const auto& [address, logged] : cases) {
        EXPECT_EQ(AddressForLog(address), logged) << address;
    }
}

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

}  // namespace
