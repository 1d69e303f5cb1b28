#include "HeadlessFixture.h"
#include "gamewnd/RestartLauncher.h"
#include "platform/posix/PosixProcessInfo.h"

namespace {

struct RestartCase {
    const char* name;
    bool installedFileStartable;
    std::vector<std::string> expectedPaths;  // "installed" or "image", in the order tried
};

void PrintTo(const RestartCase& c, std::ostream* os) { *os << c.name; }

class RestartLauncherTest : public HeadlessFixture, public ::testing::WithParamInterface<RestartCase> {};

// An update replaces the installed file while the game runs: the restart starts what is at
// the installed path now, and falls back to the running image only when nothing is there.
TEST_P(RestartLauncherTest, PrefersTheInstalledPathOverTheRunningImage) {
    const std::string installed = backend.executablePath;
    backend.executableImagePath = "/proc/self/exe";
    if (!GetParam().installedFileStartable) {
        backend.unstartablePaths.insert(installed);
    }

    // The successor must not find this instance still holding the session's one place.
    std::vector<int> handOversAtSpawn;
    backend.onSpawn = [&](const platform::headless::SpawnRecord&) {
        handOversAtSpawn.push_back(Ui().InstanceHandOvers());
    };

    RestartLauncher();

    EXPECT_EQ(handOversAtSpawn, std::vector<int>(GetParam().expectedPaths.size(), 1));
    ASSERT_EQ(backend.spawns.size(), GetParam().expectedPaths.size());
    for (std::size_t i = 0; i < backend.spawns.size(); ++i) {
        const std::string expected = GetParam().expectedPaths[i] == "installed" ? installed : "/proc/self/exe";
        EXPECT_EQ(backend.spawns[i].path, expected) << i;
        EXPECT_EQ(backend.spawns[i].argv, std::vector<std::string>{installed}) << "argv[0] names the install";
    }
}

INSTANTIATE_TEST_SUITE_P(Restart, RestartLauncherTest,
                         ::testing::Values(RestartCase{"updated_file_in_place", true, {"installed"}},
                                           RestartCase{"file_gone", false, {"installed", "image"}}),
                         CaseName());

// A restart through the running image of a removed file still belongs to the install folder,
// and its name (the message boxes' caption, the next restart's argv[0]) carries no mark.
TEST(ExecutablePathFromImageLink, DropsTheMarkOfARemovedFile) {
    using platform::posix::PosixProcessInfo;
    EXPECT_EQ(PosixProcessInfo::PathFromImageLink("/opt/v/orvex-client (deleted)"), "/opt/v/orvex-client");
    EXPECT_EQ(PosixProcessInfo::PathFromImageLink("/opt/v/orvex-client"), "/opt/v/orvex-client");
    EXPECT_EQ(PosixProcessInfo::PathFromImageLink("orvex-client"), "") << "no absolute path, no folder";
}

}  // namespace
