// The launcher handing the game entry to the external game client: the ways a sign-in page
// reaches the entry, a stand-in that is missing or unusable, and addresses that are awkward
// as one argument.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "LauncherEdgeCasesFixture.h"

using namespace launcher_edge_cases;

namespace {

// How the sign-in page reaches the game entry, and the address the entry has.
struct HandOff {
    const char* name;
    e2e::Entry how;     // signing in: the form post, answered by a redirect to the entry
    const char* entry;  // path and query of the game entry

    friend void PrintTo(const HandOff& handOff, std::ostream* out) { *out << handOff.name; }
};

class ExternalGameClientHandOff : public LauncherEdgeCases, public ::testing::WithParamInterface<HandOff> {};

TEST_P(ExternalGameClientHandOff, TheEntryNeverLeavesAndTheStandInGetsItsAddress) {
    StartClient({SignInPageSetting(), "airclient=true"}, GameClientStandIn::Installed);
    ASSERT_TRUE(WaitForSignInPainted()) << "see " << e2e::ArtifactPath(Name() + "-signin.png");
    ASSERT_TRUE(SignIn().Enter(GetParam().how));

    ASSERT_TRUE(install->ExternalGameClientCalls().WaitFor(1, 30s)) << Diagnostics();
    const auto status = WaitForExitWithoutOtherWindows(30s);
    ASSERT_TRUE(status.has_value()) << install->Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << install->Output();

    const auto calls = install->ExternalGameClientCalls().Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls.front(), (e2e::CallLog::Call{GameClientPath().string(), "p", portal.Url(GetParam().entry)}));
    // Stopped before its request was made: the portal never heard of the game page.
    EXPECT_EQ(portal.CountRequests("/game/"), 0u);
    if (GetParam().how == e2e::Entry::SignIn) {
        const auto post = portal.WaitForRequest("/login", 1s);
        ASSERT_TRUE(post.has_value());
        EXPECT_EQ(post->method, "POST");
        EXPECT_NE(post->body.find("account=hero01"), std::string::npos) << post->body;
    }
}

INSTANTIATE_TEST_SUITE_P(LauncherEdgeCases, ExternalGameClientHandOff,
                         ::testing::Values(HandOff{"QuickEnter", e2e::Entry::QuickEnter, "/game/play.html?server_id=S1&quick=1"},
                                           HandOff{"SignInRedirect", e2e::Entry::SignIn,
                                                   "/game/play.html?server_id=S1&entry=login"}),
                         [](const auto& test) { return std::string(test.param.name); });

// What stands at game/OrvexClient when it cannot be started.
enum class Unusable { Missing, NotExecutable, Directory };

std::string Describe(Unusable what) {
    switch (what) {
        case Unusable::Missing: return "Missing";
        case Unusable::NotExecutable: return "NotExecutable";
        case Unusable::Directory: return "Directory";
    }
    return "Unknown";
}
void PrintTo(Unusable what, std::ostream* out) { *out << Describe(what); }

class UnusableExternalGameClient : public LauncherEdgeCases, public ::testing::WithParamInterface<Unusable> {};

TEST_P(UnusableExternalGameClient, TheLauncherStaysOnItsPage) {
    const std::string entry = "/game/play.html?server_id=S1&quick=1";
    Install({EntryPage(entry), "airclient=true"},
            GetParam() == Unusable::Missing ? GameClientStandIn::Absent : GameClientStandIn::Installed);
    if (GetParam() == Unusable::NotExecutable) {
        std::filesystem::permissions(GameClientPath(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    } else if (GetParam() == Unusable::Directory) {
        std::filesystem::remove(GameClientPath());
        std::filesystem::create_directory(GameClientPath());
    }
    StartInstalled();

    // The page asked for the entry, and lived on to say that it was still there.
    const auto navigating = WaitForEntryReport("navigating", 60s);
    ASSERT_TRUE(navigating.has_value()) << install->Output();
    EXPECT_EQ(*navigating, portal.Url(entry));
    const auto stayed = WaitForEntryReport("stayed", 60s);
    ASSERT_TRUE(stayed.has_value()) << install->Output();
    EXPECT_EQ(*stayed, portal.EntryUrl(entry));

    // A while later: still the launcher on that page, and nothing else. An absence, so time
    // is the condition: a started game client or game window shows within these 2 s.
    ExpectNoOtherClientWindowsFor(launcher.Id(), 2s);
    EXPECT_TRUE(install->Running()) << install->Output();
    const auto shown = display.Windows(e2e::LauncherWindow::kNamePattern);
    EXPECT_NE(std::find(shown.begin(), shown.end(), launcher.Id()), shown.end()) << "the launcher is gone";
    EXPECT_TRUE(WaitForPagePixel({40, 200}, IsEntryGreen, Name() + ".png")) << "see " << e2e::ArtifactPath(Name() + ".png");
    EXPECT_EQ(portal.CountRequests("/game/"), 0u);
    EXPECT_TRUE(install->ExternalGameClientCalls().Calls().empty());

    // And it still closes as usual.
    const auto status = install->CloseAndWaitForExit(display, launcher.Id(), 60s);
    ASSERT_TRUE(status.has_value()) << install->Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << install->Output();
}

INSTANTIATE_TEST_SUITE_P(LauncherEdgeCases, UnusableExternalGameClient,
                         ::testing::Values(Unusable::Missing, Unusable::NotExecutable, Unusable::Directory),
                         [](const auto& test) { return Describe(test.param); });

// A game address that the page navigates to, and the address the engine makes of it.
struct AwkwardAddress {
    const char* name;
    std::string target;    // as the page writes it
    std::string expected;  // path and query as the engine normalises it
    std::size_t pad = 0;   // characters of entry.html's pattern after the target

    friend void PrintTo(const AwkwardAddress& address, std::ostream* out) { *out << address.name; }
};

// What entry.html appends for ?pad=.
std::string Padding(std::size_t length) {
    const std::string pattern = "Varnholt-0123456789_abcdefghijklmnopqrstuvwxyz.ABCDEFGHIJKLMNOPQRSTUVWXYZ~";
    std::string padding;
    while (padding.size() < length) padding += pattern;
    padding.resize(length);
    return padding;
}

constexpr std::size_t kLongValue = 100 * 1024;

const AwkwardAddress kAwkwardAddresses[] = {
    {"SpacesInQuery", "/game/play.html?hero=Iron Guard&motto=hold the gate",
     "/game/play.html?hero=Iron%20Guard&motto=hold%20the%20gate"},
    {"SpaceInPath", "/game/my play.html?server_id=S1", "/game/my%20play.html?server_id=S1"},
    {"Quotes", "/game/play.html?say=\"hold\"&it='s&tick=`x`", "/game/play.html?say=%22hold%22&it=%27s&tick=`x`"},
    {"LeadingDashes", "/game/play.html?-p=--help&name=-rf", "/game/play.html?-p=--help&name=-rf"},
    {"ShellCharacters", "/game/play.html?cmd=$(reboot);a|b&c=*&d=\\n", "/game/play.html?cmd=$(reboot);a|b&c=*&d=\\n"},
    {"NonAscii", "/game/play.html?name=风暴要塞", "/game/play.html?name=%E9%A3%8E%E6%9A%B4%E8%A6%81%E5%A1%9E"},
    // Longer than the portal would take in a request line: only a stopped navigation can carry it.
    {"HundredKilobytes", "/game/play.html?server_id=S1&blob=", "/game/play.html?server_id=S1&blob=" + Padding(kLongValue),
     kLongValue},
};

class AwkwardGameAddress : public LauncherEdgeCases, public ::testing::WithParamInterface<AwkwardAddress> {};

TEST_P(AwkwardGameAddress, ReachesTheExternalGameClientAsOneArgument) {
    // The page goes on at once: the launcher may come and go between two looks.
    Install({EntryPage(GetParam().target, GetParam().pad), "airclient=true"}, GameClientStandIn::Installed);
    install->Start(display);
    ASSERT_TRUE(install->ExternalGameClientCalls().WaitFor(1, 30s)) << Diagnostics();
    const auto status = install->WaitForExit(30s);
    ASSERT_TRUE(status.has_value()) << install->Output();
    EXPECT_TRUE(status->Succeeded()) << status->Describe() << '\n' << install->Output();

    // The page's own idea of the address it went to, and what the engine should make of it.
    const auto navigating = WaitForEntryReport("navigating", 5s);
    ASSERT_TRUE(navigating.has_value());
    EXPECT_EQ(*navigating, portal.Url(GetParam().expected));
    const auto calls = install->ExternalGameClientCalls().Calls();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls.front().size(), 3u);
    EXPECT_EQ(calls.front()[0], GameClientPath().string());
    EXPECT_EQ(calls.front()[1], "p");
    EXPECT_EQ(calls.front()[2], *navigating) << "the argument differs from the address the page went to";
    EXPECT_EQ(portal.CountRequests("/game/"), 0u);
}

INSTANTIATE_TEST_SUITE_P(LauncherEdgeCases, AwkwardGameAddress, ::testing::ValuesIn(kAwkwardAddresses),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
