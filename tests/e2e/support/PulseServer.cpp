/*
 * Runs a private PulseAudio daemon for the test and talks to it only through pactl, each call made
 * with ToolEnvironment so that it reaches this server alone. The constructor returns only once the
 * server answers, Streams parses pactl's listing of sink inputs into per-stream property maps, and
 * Log returns what the daemon wrote to its log file. The object owns the daemon's child process
 * and its folder.
 */
#include "PulseServer.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "DisplaySession.h"
#include "FrameActions.h"
#include "OutputFile.h"

namespace e2e {

namespace {

// Long past any test's time limit: a server somebody forgot exits by itself once nothing plays.
constexpr const char* kExitWhenIdleSeconds = "300";

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    const auto last = text.find_last_not_of(" \t");
    // Strips spaces and tabs from both ends; a blank text gives "".
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

}  // namespace

PulseServer::PulseServer(const DisplaySession& display) : m_display(display) {
    // The socket lives in runtime/, the same folder ToolEnvironment names as the runtime path.
    const std::filesystem::path socket = m_directory.MakeDirectory("runtime") / "native";
    m_address = "unix:" + socket.string();
    ChildProcess::Options options;
    options.argv = {"pulseaudio",
                    "--daemonize=no",
                    "-n",  // no default script: only the modules named here
                    "--use-pid-file=no",
                    "--system=no",
                    "--high-priority=no",
                    "--realtime=no",
                    std::string("--exit-idle-time=") + kExitWhenIdleSeconds,
                    "--log-target=stderr",
                    "-L",
                    "module-native-protocol-unix socket=" + socket.string() + " auth-anonymous=1",
                    "-L",
                    "module-null-sink sink_name=test"};
    options.environment = ToolEnvironment();
    options.outputFile = m_directory.Path() / "pulseaudio.log";
    m_process = std::make_unique<ChildProcess>(options);
    const bool answers = WaitUntil(
        [&] {
            // Done once the daemon has exited, or its socket exists and pactl info succeeds within
            // ten seconds; the check below tells the two apart.
            return !m_process->Running() ||
                   (std::filesystem::exists(socket) &&
                    ChildProcess::Run({"pactl", "info"}, ToolEnvironment(), std::chrono::seconds(10)).Ok());
        },
        std::chrono::seconds(60));
    // Also throws when the wait ended because the daemon exited, with its log in the message.
    if (!answers || !m_process->Running()) {
        throw std::runtime_error("the sound server did not come up:\n" + Log());
    }
}

PulseServer::~PulseServer() = default;

Environment PulseServer::ToolEnvironment() const {
    // The display session's mark, so that nothing of it outlives the test; its own home and
    // runtime folder; no display and no bus to find or start another server through.
    Environment environment = m_display.ClientEnvironment();
    environment.Set("HOME", m_directory.Path().string())
        .Set("XDG_RUNTIME_DIR", (m_directory.Path() / "runtime").string())
        .Set("PULSE_RUNTIME_PATH", (m_directory.Path() / "runtime").string())
        .Set("PULSE_STATE_PATH", (m_directory.Path() / "state").string())
        .Set("PULSE_SERVER", m_address)
        .Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (m_directory.Path() / "no-bus").string())
        .Unset("DISPLAY")
        .Set("LC_ALL", "C.UTF-8");
    return environment;
}

std::map<int, PulseServer::Properties> PulseServer::Streams() const {
    // pactl runs with LC_ALL=C.UTF-8 from ToolEnvironment, so the markers matched below come
    // untranslated.
    const CommandResult listed = ChildProcess::Run({"pactl", "list", "sink-inputs"}, ToolEnvironment());
    std::map<int, Properties> streams;
    // Pointers into a std::map stay valid as later streams are added, so current can keep pointing
    // at the stream being read.
    Properties* current = nullptr;
    bool inProperties = false;
    std::istringstream lines(listed.output);
    std::string line;
    while (std::getline(lines, line)) {
        constexpr std::string_view kStream = "Sink Input #";
        if (line.rfind(kStream, 0) == 0) {
            // "Sink Input #42" starts stream 42; its properties follow until a line without two
            // leading tabs.
            current = &streams[std::atoi(line.c_str() + kStream.size())];
            inProperties = false;
        } else if (Trimmed(line) == "Properties:") {
            inProperties = true;
        } else if (inProperties && current != nullptr && line.rfind("\t\t", 0) == 0) {
            // key = "value"
            const auto equals = line.find(" = ");
            if (equals == std::string::npos) continue;
            std::string value = Trimmed(line.substr(equals + 3));
            // A line such as media.name = "Game", indented two tabs, stores Game under media.name,
            // the quotes removed.
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            (*current)[Trimmed(line.substr(0, equals))] = value;
        } else if (line.rfind("\t\t", 0) != 0) {
            inProperties = false;
        }
    }
    return streams;
}

std::string PulseServer::Log() const {
    return "sound server output:\n" + OutputFile(m_directory.Path() / "pulseaudio.log").Text();
}

}  // namespace e2e
