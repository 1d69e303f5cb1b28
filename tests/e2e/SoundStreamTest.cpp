// The game's sound in the desktop's mixer: what the sign-in page and the game play reaches a
// sound server of the test's own as streams that carry the client's name and icon, in the
// role of a game.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "ChildProcess.h"
#include "OwnGamePage.h"
#include "PulseServer.h"

namespace game_window_test {
namespace {

constexpr const char* kReport = "function report(what){return fetch('/log?'+what,{cache:'no-store'}).catch(function(){});}";
constexpr const char* kApplicationId = "example.varnholt.Client";
constexpr const char* kGameRole = "game";

class SoundStream : protected OwnPages, public GameWindow {
protected:
    SoundStream() : OwnPages("sound"), GameWindow(pages.Path()) {}

    void SetUp() override {
        GameWindow::SetUp();
        pulse = std::make_unique<e2e::PulseServer>(display);
        clientEnvironment.Set("PULSE_SERVER", pulse->Address());
        // The sign-in page plays through Web Audio until the test lets it enter the game, which
        // plays a media element.
        pages.WriteFile("go.txt", "");
        pages.WriteFile(
            "start.html",
            std::string("<!doctype html><html><head><meta charset=utf-8><title>sign in</title></head><body><script>") +
                kReport +
                "var sound=new AudioContext(),tone=sound.createOscillator(),quiet=sound.createGain();"
                "quiet.gain.value=0.01;tone.connect(quiet);quiet.connect(sound.destination);tone.start();"
                "sound.resume().then(function(){report('signin='+sound.state);});"
                "(function poll(){fetch('/go.txt',{cache:'no-store'}).then(function(r){return r.text();}).then("
                "function(text){if(text)location.href='/game.html?play.htm';else setTimeout(poll,100);},"
                "function(){setTimeout(poll,100);});})();"
                "</script></body></html>");
        pages.WriteFile(
            "game.html",
            std::string("<!doctype html><html><head><meta charset=utf-8><title>Varnholt - sound</title></head><body><script>") +
                kReport +
                // A second of a quiet tone as a WAV file, looped by an audio element.
                "var rate=8000,samples=new Int16Array(rate),bytes=new DataView(new ArrayBuffer(44+2*rate));"
                "for(var i=0;i<rate;++i)samples[i]=200*Math.sin(i*2*Math.PI*440/rate);"
                "function text(at,t){for(var i=0;i<t.length;++i)bytes.setUint8(at+i,t.charCodeAt(i));}"
                "text(0,'RIFF');bytes.setUint32(4,36+2*rate,true);text(8,'WAVEfmt ');bytes.setUint32(16,16,true);"
                "bytes.setUint16(20,1,true);bytes.setUint16(22,1,true);bytes.setUint32(24,rate,true);"
                "bytes.setUint32(28,2*rate,true);bytes.setUint16(32,2,true);bytes.setUint16(34,16,true);"
                "text(36,'data');bytes.setUint32(40,2*rate,true);"
                "for(var j=0;j<rate;++j)bytes.setInt16(44+2*j,samples[j],true);"
                "var music=new Audio(URL.createObjectURL(new Blob([bytes.buffer],{type:'audio/wav'})));music.loop=true;"
                "music.play().then(function(){report('game=playing');},function(e){report('game='+e.name);});"
                "</script></body></html>");
    }

    void TearDown() override {
        install.reset();
        pulse.reset();
        GameWindow::TearDown();
    }

    // What the page reported under the key, waiting for it.
    std::optional<std::string> WaitForValue(const std::string& key) const {
        const auto report = WaitForLog(key, 1, 60s);
        return report ? report->QueryValue(key) : std::nullopt;
    }

    // The client starts on the sign-in page, whose sound plays: its stream.
    std::optional<e2e::PulseServer::Properties> SignInStream() {
        StartLauncher("page=" + portal.Url("/start.html"));
        if (HasFatalFailure()) return std::nullopt;
        if (WaitForValue("signin") != "running") {
            ADD_FAILURE() << "the sign-in page's sound did not start; " << Diagnostics();
            return std::nullopt;
        }
        return WaitForNewStream();
    }

    // The first stream the server has not shown the test before, waiting for it.
    std::optional<e2e::PulseServer::Properties> WaitForNewStream() {
        std::optional<e2e::PulseServer::Properties> found;
        e2e::WaitUntil(
            [&] {
                for (const auto& [number, stream] : pulse->Streams()) {
                    if (seen.insert(number).second && !found) found = stream;
                }
                return found.has_value();
            },
            60s);
        return found;
    }

    static std::string Describe(const std::optional<e2e::PulseServer::Properties>& stream) {
        std::string text;
        if (stream) {
            for (const auto& [key, value] : *stream) text += "  " + key + " = " + value + "\n";
        }
        return text;
    }

    std::unique_ptr<e2e::PulseServer> pulse;
    std::set<int> seen;
};

// The sign-in page's Web Audio and the game's media element both play as the client, with its
// icon, in the role of a game (the engine's own are "webaudio" and "music").
TEST_F(SoundStream, TheSignInPageAndTheGamePlayAsAGameWithTheClientsNameAndIcon) {
    const auto signIn = SignInStream();
    ASSERT_TRUE(signIn.has_value()) << pulse->Log() << Diagnostics();
    EXPECT_EQ(signIn->at("application.name"), "Varnholt") << Describe(signIn);
    EXPECT_EQ(signIn->at("application.icon_name"), kApplicationId) << Describe(signIn);
    EXPECT_EQ(signIn->at("media.role"), kGameRole) << Describe(signIn);
    std::printf("the sign-in page's stream:\n%s", Describe(signIn).c_str());

    pages.WriteFile("go.txt", "go");
    WaitForGameWindow();
    ASSERT_EQ(WaitForValue("game"), "playing") << Diagnostics();
    const auto played = WaitForNewStream();
    ASSERT_TRUE(played.has_value()) << pulse->Log() << Diagnostics();
    EXPECT_EQ(played->at("application.name"), "Varnholt") << Describe(played);
    EXPECT_EQ(played->at("application.icon_name"), kApplicationId) << Describe(played);
    EXPECT_EQ(played->at("media.role"), kGameRole) << Describe(played);
    std::printf("the game's stream:\n%s", Describe(played).c_str());
}

// A player who names an icon for the client's sound keeps it.
TEST_F(SoundStream, ThePlayersOwnIconStays) {
    clientEnvironment.Set("PULSE_PROP_application.icon_name", "my-games");
    const auto signIn = SignInStream();
    ASSERT_TRUE(signIn.has_value()) << pulse->Log() << Diagnostics();
    EXPECT_EQ(signIn->at("application.icon_name"), "my-games") << Describe(signIn);
}

// A player whose GStreamer plugins come only from a path of their own (in the variable GStreamer
// reads first), with a tracer of their own, keeps both in use: the sound plays through the
// player's plugins (with none, there is no sound at all), the player's tracer writes its
// records, and the game still plays as a game.
TEST_F(SoundStream, ThePlayersOwnPluginsAndTracersAreUsedBesideTheClients) {
    clientEnvironment.Set("GST_PLUGIN_SYSTEM_PATH_1_0", pages.MakeDirectory("no-system-plugins").string());
    clientEnvironment.Set("GST_PLUGIN_PATH_1_0", VARNHOLT_E2E_GSTREAMER_PLUGINS);
    clientEnvironment.Set("GST_TRACERS", "latency");
    clientEnvironment.Set("GST_DEBUG", "GST_TRACER:7");
    const auto signIn = SignInStream();
    ASSERT_TRUE(signIn.has_value()) << "no sound through the player's plugins; " << pulse->Log() << Diagnostics();
    EXPECT_EQ(signIn->at("media.role"), kGameRole) << Describe(signIn);
    EXPECT_TRUE(e2e::WaitUntil([&] { return install->Output().find("latency, src") != std::string::npos; }, 60s))
        << "the player's tracer wrote nothing";
}

// A player's GStreamer variable just under the kernel's limit for one (32 pages with its name
// and zero) has no room for the client's additions: the client leaves both variables as they
// were, says so once in its log, and starts; the sound plays in the engine's role, with the
// client's icon. With the additions the engine could not start its processes at all.
struct LongVariable {
    const char* name;
    std::string (*value)(std::size_t length);
};

void PrintTo(const LongVariable& variable, std::ostream* out) { *out << variable.name; }

class SoundStreamWithLongVariables : public SoundStream, public ::testing::WithParamInterface<LongVariable> {
protected:
    // The value's length that leaves the variable this many bytes under the limit.
    static std::size_t LengthUnderTheLimit(const char* name, std::size_t under) {
        return 32 * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) - 1 - std::string(name).size() - 1 - under;
    }
};

// The engine's processes (its network and web processes), each with its environment.
std::vector<std::pair<std::string, std::vector<std::string>>> EngineProcesses(pid_t client) {
    std::vector<std::pair<std::string, std::vector<std::string>>> found;
    for (const auto& process : e2e::Descendants(client)) {
        if (process.name.rfind("WebKit", 0) == 0) {
            found.emplace_back(process.name + " " + std::to_string(process.pid), e2e::ProcessEnvironment(process.pid));
        }
    }
    return found;
}

TEST_P(SoundStreamWithLongVariables, TheClientStartsWithThePlayersValuesAsTheyWere) {
    const std::string value = GetParam().value(LengthUnderTheLimit(GetParam().name, 8));
    clientEnvironment.Set(GetParam().name, value);
    const auto signIn = SignInStream();
    ASSERT_TRUE(signIn.has_value()) << pulse->Log() << Diagnostics();
    EXPECT_EQ(signIn->at("media.role"), "webaudio") << Describe(signIn);
    EXPECT_EQ(signIn->at("application.icon_name"), kApplicationId) << Describe(signIn);
    const std::string output = install->Output();
    const std::string said = "have no room for the client's sound plugin";
    const auto first = output.find(said);
    EXPECT_NE(first, std::string::npos) << output;
    EXPECT_EQ(output.find(said, first + 1), std::string::npos) << "said more than once: " << output;
    // The network process and the web process, at least, with the player's value exactly.
    const std::string entry = std::string(GetParam().name) + "=" + value;
    const auto engine = EngineProcesses(install->Pid());
    EXPECT_GE(engine.size(), 2u);
    for (const auto& [process, environment] : engine) {
        EXPECT_NE(std::find(environment.begin(), environment.end(), entry), environment.end())
            << process << " has another value";
    }
}

INSTANTIATE_TEST_SUITE_P(
    GameWindow, SoundStreamWithLongVariables,
    ::testing::Values(
        // Folders that are not there, of the longest names a path may have (the engine's sandbox
        // takes a few thousand folders at most, whoever names them).
        LongVariable{"GST_PLUGIN_PATH",
                     [](std::size_t length) {
                         std::string folder = "/nowhere";
                         while (folder.size() + 201 < 4000) folder += "/" + std::string(200, 'g');
                         std::string path;
                         while (path.size() + folder.size() + 1 <= length) path += (path.empty() ? "" : ":") + folder;
                         std::string last = ":/";
                         while (path.size() + last.size() < length) last += last.back() == '/' ? 's' : '/';
                         return path + last;
                     }},
        // The player's tracer, with as many empty places after it as fit.
        LongVariable{"GST_TRACERS", [](std::size_t length) { return "latency" + std::string(length - 7, ';'); }}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace game_window_test
