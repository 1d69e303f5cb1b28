#include "ClientInstall.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "ClientOutputCheck.h"
#include "DisplaySession.h"
#include "OutputFile.h"
#include "Waits.h"
#include "WindowManagerClose.h"

namespace e2e {

namespace {

constexpr const char* kBrowserDesktopFile = "varnholt-e2e-browser.desktop";

void CopyExecutable(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::filesystem::create_directories(to.parent_path());
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(to, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                         std::filesystem::perms::others_exec);
}

// Quoting of an Exec= argument per the desktop entry format.
std::string DesktopQuote(const std::string& text) {
    // For example, /tmp/a"b becomes "/tmp/a\"b". Only the double quote, backtick, dollar sign and
    // backslash get a backslash; every other character is copied as is.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::filesystem::path ClientInstall::DefaultExecutable() {
    // A client built elsewhere (the sanitizer build, say) chosen when the tests run.
    if (const char* chosen = std::getenv("VARNHOLT_E2E_CLIENT"); chosen != nullptr && *chosen != '\0') {
        // A non-empty variable wins over the path fixed at build time; an empty one counts as
        // unset.
        return chosen;
    }
#ifdef ORVEX_CLIENT_EXECUTABLE
    return ORVEX_CLIENT_EXECUTABLE;
#else
    // An empty path makes the constructor throw.
    return {};
#endif
}

// Members are initialised in declaration order, m_root before the two call logs, so the logs'
// paths can be built from it.
ClientInstall::ClientInstall(Options options)
    : m_options(std::move(options)),
      m_root("varnholt-client"),
      m_gameClientCalls(m_root.Path() / "app" / "game" / "OrvexClient.calls"),
      m_browserCalls(m_root.Path() / "tools" / "browser.calls") {
    if (m_options.executable.empty()) m_options.executable = DefaultExecutable();
    if (m_options.executable.empty() || !std::filesystem::exists(m_options.executable)) {
        throw std::runtime_error("no client executable to install: '" + m_options.executable.string() + "'");
    }
    CopyExecutable(m_options.executable, Executable());
    // The catalogues of the client's texts, where an installation keeps them: share/locale
    // beside the folder of the executable (a build tree has them there too).
    const std::filesystem::path catalogues = m_options.executable.parent_path().parent_path() / "share" / "locale";
    // An executable at /build/bin/orvex-client gives /build/share/locale. Without that directory,
    // or with Catalogues::None, the install has no catalogues.
    if (m_options.catalogues == Options::Catalogues::Beside && std::filesystem::is_directory(catalogues)) {
        std::filesystem::create_directories(Root() / "share");
        std::filesystem::copy(catalogues, Root() / "share" / "locale", std::filesystem::copy_options::recursive);
    }
    // The web processes' sound plugin, in the prefix's library folder as installed.
    const std::filesystem::path soundPlugin = m_options.executable.parent_path().parent_path() / VARNHOLT_E2E_SOUND_PLUGIN_DIR;
    // Copied whichever catalogue option is chosen, but only when the prefix has the plugin
    // directory.
    if (std::filesystem::is_directory(soundPlugin)) {
        std::filesystem::create_directories(Root() / VARNHOLT_E2E_SOUND_PLUGIN_DIR);
        std::filesystem::copy(soundPlugin, Root() / VARNHOLT_E2E_SOUND_PLUGIN_DIR, std::filesystem::copy_options::recursive);
    }
    std::string config;
    // The separator goes between lines and not after the last, so {"a", "b"} with "\r\n" writes
    // "a\r\nb".
    for (const std::string& line : m_options.configLines) {
        if (!config.empty()) config += m_options.lineEnding;
        config += line;
    }
    m_root.WriteFile("app/pm_config.ini", config);
    for (const char* directory : {"home/.local/share", "home/.local/state", "home/.cache", "home/.config", "work", "runtime"}) {
        m_root.MakeDirectory(directory);
    }
    ::chmod((Root() / "runtime").c_str(), 0700);
    // Runs last, once home and its XDG folders exist to receive the desktop entry and
    // mimeapps.list.
    InstallStandIns();
}

// A GLib critical is a fault of the client's even when the test saw nothing wrong.
ClientInstall::~ClientInstall() {
    // Killed first so the log is complete before it is checked; an install that never started has
    // no log to check.
    Kill();
    if (Started()) ExpectNoCriticals(Output());
}

void ClientInstall::InstallStandIns() {
#ifdef VARNHOLT_E2E_CALL_RECORDER
    const std::filesystem::path recorder = VARNHOLT_E2E_CALL_RECORDER;
    if (m_options.externalGameClient) CopyExecutable(recorder, AppDirectory() / "game" / "OrvexClient");
    const std::filesystem::path browser = Root() / "tools" / "browser";
    CopyExecutable(recorder, browser);
    // The default handler of web addresses, for GIO and anything reading the XDG
    // associations; BROWSER (set in the environment) covers the rest. It also stands in for
    // the handlers of other schemes, so that an address the client must never open
    // outside shows up in its log.
    const std::string desktopFile = kBrowserDesktopFile;
    std::string mimeTypes = "text/html;";
    std::string defaults = "text/html=" + desktopFile + "\n";
    // text/html and every listed scheme map to the one desktop file, both in its MimeType line and
    // as the default in mimeapps.list.
    for (const char* scheme : {"http", "https", "ssh", "smb", "foo", "mailto", "data", "javascript", "file"}) {
        mimeTypes += "x-scheme-handler/" + std::string(scheme) + ";";
        defaults += "x-scheme-handler/" + std::string(scheme) + "=" + desktopFile + "\n";
    }
    // Written under the folders that PrepareEnvironment names as XDG_DATA_HOME and
    // XDG_CONFIG_HOME. The %u field passes the address as a single argument.
    m_root.WriteFile("home/.local/share/applications/" + desktopFile,
                     "[Desktop Entry]\nType=Application\nName=Varnholt test browser\n"
                     "Exec=" + DesktopQuote(browser.string()) + " %u\n"
                     "MimeType=" + mimeTypes + "\nNoDisplay=true\n");
    m_root.WriteFile("home/.config/mimeapps.list", "[Default Applications]\n" + defaults);
#else
    if (m_options.externalGameClient) throw std::runtime_error("built without the call recorder");
#endif
}

Environment ClientInstall::PrepareEnvironment(const DisplaySession& display) const {
    // Starts from the display's variables and moves HOME and every XDG directory into the
    // temporary tree, so the client never writes to the real user's folders. NO_AT_BRIDGE=1 keeps
    // GTK from starting the accessibility bridge.
    Environment environment = display.ClientEnvironment();
    const std::filesystem::path home = HomeDirectory();
    environment.Set("HOME", home.string())
        .Set("XDG_DATA_HOME", (home / ".local/share").string())
        .Set("XDG_CACHE_HOME", (home / ".cache").string())
        .Set("XDG_CONFIG_HOME", (home / ".config").string())
        .Set("XDG_STATE_HOME", (home / ".local/state").string())
        .Set("XDG_RUNTIME_DIR", (Root() / "runtime").string())
        .Set("BROWSER", (Root() / "tools" / "browser").string())
        .Set("NO_AT_BRIDGE", "1");
    // No session bus (the display's address leads nowhere, and nothing autolaunches one)
    // unless the test hands one over. The player's language is the test's: a "C" locale
    // speaks Chinese, as the tests expect unless they set LANG themselves.
    return environment;
}

void ClientInstall::Start(const DisplaySession& display, const std::vector<std::string>& arguments,
                          const Environment* overrides) {
    // One start per install: a second call throws instead of replacing the running child.
    if (m_process) throw std::runtime_error("the client is already started");
    ChildProcess::Options options;
    options.argv = {Executable().string()};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = PrepareEnvironment(display);
    if (overrides != nullptr) {
        for (const std::string& entry : overrides->Entries()) {
            // Each override is split at its first '=', so a value may itself contain '='.
            const size_t eq = entry.find('=');
            options.environment.Set(entry.substr(0, eq), entry.substr(eq + 1));
        }
    }
    options.workingDirectory = Root() / "work";
    options.outputFile = Root() / "client.log";
    if (m_options.streams == Options::Streams::Apart) options.errorFile = Root() / "client-errors.log";
    // If ChildProcess throws, m_process stays empty and Started() stays false.
    m_process = std::make_unique<ChildProcess>(options);
}

// -1 before Start.
pid_t ClientInstall::Pid() const { return m_process ? m_process->Pid() : -1; }

std::optional<ExitStatus> ClientInstall::WaitForExit(std::chrono::milliseconds timeout) {
    if (!m_process) throw std::runtime_error("the client was never started");
    return m_process->Wait(timeout);
}

std::optional<ExitStatus> ClientInstall::CloseAndWaitForExit(const DisplaySession& display, unsigned long window,
                                                             std::chrono::milliseconds timeout,
                                                             const std::function<void()>& whilePolling) {
    // Unlike WaitForExit, this reports a missing start as std::logic_error.
    if (!m_process) throw std::logic_error("the client was never started");
    return e2e::CloseAndWaitForExit(display, window, *m_process, timeout, whilePolling);
}

bool ClientInstall::Running() { return m_process && m_process->Running(); }

void ClientInstall::Kill() {
    // Uses a two-second grace. A second call, such as the destructor's after a test's own Kill,
    // only kills and reaps what is left of the group.
    if (m_process) m_process->Terminate(std::chrono::seconds(2));
}

std::vector<pid_t> ClientInstall::OtherInstances() const {
    std::vector<pid_t> found;
    // weakly_canonical resolves symlinks in the path, so it can compare equal to the target of the
    // /proc exe link.
    const auto executable = std::filesystem::weakly_canonical(Executable());
    for (const auto& process : ListProcesses()) {
        // A process whose parent runs the same file is a fork of an instance, not an instance; the
        // one started here is left out by its pid.
        if (process.pid != Pid() && ProcessExecutable(process.pid) == executable &&
            ProcessExecutable(process.parent) != executable) {
            found.push_back(process.pid);
        }
    }
    return found;
}

std::vector<std::unique_ptr<ProcessGuard>> ClientInstall::GuardOtherInstances(std::chrono::milliseconds timeout) const {
    std::vector<std::unique_ptr<ProcessGuard>> guards;
    WaitUntil(
        [&] {
            // The first probe that finds instances guards them and ends the wait, so all guards
            // come from that one probe; on timeout the vector is empty.
            for (const pid_t pid : OtherInstances()) guards.push_back(std::make_unique<ProcessGuard>(pid));
            return !guards.empty();
        },
        timeout);
    return guards;
}

std::string ClientInstall::ReadConfig() const { return OutputFile(ConfigFile()).Text(); }

bool ClientInstall::WaitForConfigEnding(const std::string& ending, std::chrono::milliseconds timeout) const {
    // Re-reads the whole file on each probe.
    return WaitUntil([&] { return ReadConfig().ends_with(ending); }, timeout);
}

std::string ClientInstall::Output() const {
    // The stdout log comes first and the error log after it, so the two streams are not
    // interleaved in time.
    return OutputFile(Root() / "client.log").Text() + OutputFile(Root() / "client-errors.log").Text();
}

std::string ClientInstall::StandardOutput() const { return OutputFile(Root() / "client.log").Text(); }

}  // namespace e2e
