#include "StandInDesktop.h"

#include <algorithm>
#include <stdexcept>

#include "ChildProcess.h"

namespace e2e {

StandInDesktop::StandInDesktop() {
    const std::filesystem::path root = m_root.Path();
    const std::filesystem::path home = root / "home";
    const std::filesystem::path runtime = m_root.MakeDirectory("runtime");
    // Owner-only access, as the XDG base directory rules require of a runtime folder.
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

    // The client's own settings and state, as a player who ran it has them.
    m_root.WriteFile("home/.config/varnholt/pm_config.ini", "page=http://127.0.0.1:1/desktop-settings.html\r\n");
    m_root.WriteFile("home/.local/state/varnholt/pm_state.ini", "desktop=1\r\n");
    m_root.WriteFile("xdg-config/varnholt/pm_config.ini", "page=http://127.0.0.1:1/desktop-distributor.html\r\n");
    // The desktop's download folder, browser, theme and the display's key.
    m_root.MakeDirectory("home/Desktop Downloads");
    m_root.WriteFile("home/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Desktop Downloads\"\n");
    m_root.WriteFile("home/.config/mimeapps.list",
                     "[Default Applications]\nx-scheme-handler/http=stand-in-browser.desktop\n"
                     "x-scheme-handler/https=stand-in-browser.desktop\n");
    m_root.WriteFile("home/.config/gtk-3.0/settings.ini", "[Settings]\ngtk-theme-name=VarnholtStandIn\n");
    // The file exists but is empty, so it holds no credentials.
    m_root.WriteFile("home/.Xauthority", "");
    // Made before the watcher starts, so each is watched itself; runtime/pulse must also exist
    // before its socket below can be bound.
    for (const char* folder : {"home/.cache", "home/.local/share/applications", "xdg-data/applications", "runtime/pulse"}) {
        m_root.MakeDirectory(folder);
    }

    // Its services.
    m_display = WatchedSocket::XDisplay(90);
    // Listens on a port the kernel picks.
    m_proxy = WatchedSocket::OnLoopback();
    const auto listen = [&](const std::string& what, const std::filesystem::path& path) {
        m_sockets.emplace_back(what, WatchedSocket::AtPath(path));
    };
    // Each of these throws when its path cannot be bound.
    listen("the session bus", root / "session-bus");
    listen("the session bus in the runtime folder", runtime / "bus");
    listen("the sound server", root / "sound-server");
    listen("the sound server in the runtime folder", runtime / "pulse" / "native");
    listen("the Wayland display", runtime / "wayland-0");
    listen("PipeWire", runtime / "pipewire-0");

    // Its programs: dbus-launch where GLib looks for it (the PATH), and a browser.
    const std::filesystem::path bin = m_programs.MakeDirectory("bin");
    // Only dbus-launch goes into bin, which Variables() puts first on the PATH; the browser is
    // reached only through BROWSER.
    for (const auto& [what, program] : {std::pair<std::string, std::filesystem::path>{"dbus-launch", bin / "dbus-launch"},
                                        {"the browser", m_programs.Path() / "browser"}}) {
        // Both are copies of the same recorder, each writing to the log named after its own path.
        std::filesystem::copy_file(VARNHOLT_E2E_CALL_RECORDER, program);
        // Reads what the copy at this path recorded, from the file beside it with ".calls"
        // appended.
        m_calls.emplace_back(what, CallLog(program.string() + ".calls"));
    }

    // The loopback socket's address is just the port number, so the scheme and host are added
    // here.
    const std::string proxy = "http://127.0.0.1:" + m_proxy->Address();
    // m_variables started empty, so its entries are exactly these.
    m_variables.Set("DISPLAY", m_display->Address())
        .Set("XAUTHORITY", (home / ".Xauthority").string())
        .Set("WAYLAND_DISPLAY", "wayland-0")
        .Set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (root / "session-bus").string())
        .Set("XDG_RUNTIME_DIR", runtime.string())
        .Set("HOME", home.string())
        .Set("XDG_CONFIG_HOME", (home / ".config").string())
        .Set("XDG_DATA_HOME", (home / ".local/share").string())
        .Set("XDG_CACHE_HOME", (home / ".cache").string())
        .Set("XDG_STATE_HOME", (home / ".local/state").string())
        .Set("XDG_CONFIG_DIRS", (root / "xdg-config").string())
        .Set("XDG_DATA_DIRS", (root / "xdg-data").string() + ":/usr/local/share:/usr/share")
        .Set("XDG_CURRENT_DESKTOP", "VarnholtStandIn")
        .Set("XDG_SESSION_TYPE", "x11")
        .Set("DESKTOP_SESSION", "varnholt-stand-in")
        .Set("SESSION_MANAGER", "local/varnholt-stand-in:@/tmp/.ICE-unix/1")
        .Set("GTK_IM_MODULE", "varnholt-stand-in")
        .Set("QT_IM_MODULE", "varnholt-stand-in")
        .Set("XMODIFIERS", "@im=varnholt-stand-in")
        .Set("GTK_MODULES", "varnholt-stand-in")
        .Set("GTK_THEME", "VarnholtStandIn")
        .Set("GDK_SCALE", "3")
        .Set("GDK_DPI_SCALE", "1.7")
        .Set("LANG", "de_DE.UTF-8")
        .Set("LANGUAGE", "de:fr")
        .Set("LC_MESSAGES", "fr_FR.UTF-8")
        .Set("PULSE_SERVER", "unix:" + (root / "sound-server").string())
        .Set("BROWSER", (m_programs.Path() / "browser").string())
        .Set("http_proxy", proxy)
        .Set("https_proxy", proxy)
        .Set("HTTP_PROXY", proxy)
        .Set("all_proxy", proxy)
        .Set("DESKTOP_STARTUP_ID", "varnholt-stand-in_TIME0");

    // Last, once every file, folder and socket exists: the setup is not noted, and every folder
    // made above is watched itself.
    m_folders = std::make_unique<WatchedFolder>(root);
}

StandInDesktop::~StandInDesktop() = default;

// Starts from this program's own environment and lays the desktop's entries over it.
Environment StandInDesktop::Variables() const {
    Environment environment = Environment::Current();
    for (const std::string& entry : m_variables.Entries()) {
        const size_t eq = entry.find('=');
        environment.Set(entry.substr(0, eq), entry.substr(eq + 1));
    }
    // Falls back to "/usr/bin:/bin" when this program has no PATH.
    const std::string path = environment.Get("PATH").value_or("/usr/bin:/bin");
    // The recorder folder goes first, for example "/tmp/…/bin:/usr/bin:/bin", so its dbus-launch
    // is found before any real one.
    return environment.Set("PATH", (m_programs.Path() / "bin").string() + ":" + path);
}

void StandInDesktop::LookForItsVariables(const std::vector<pid_t>& programs) {
    // Whole "NAME=value" entries: a variable of the same name with a value of its own is not
    // reported.
    const std::vector<std::string> wanted = m_variables.Entries();
    for (const pid_t program : programs) {
        // An empty executable, for a program that cannot be read, turns the skip below off.
        const std::filesystem::path executable = ProcessExecutable(program);
        for (const ProcessEntry& process : Descendants(program)) {
            // A child between its fork and its exec still shows its parent's environment.
            if (!executable.empty() && ProcessExecutable(process.pid) == executable) continue;
            for (const std::string& entry : ProcessEnvironment(process.pid)) {
                if (std::find(wanted.begin(), wanted.end(), entry) != wanted.end()) {
                    std::string command;
                    for (const std::string& argument : ProcessArguments(process.pid)) command += " " + argument;
                    // The set keeps one line for each entry, pid and command line, however often a
                    // scan finds it.
                    m_variablesFound.insert(entry + " in " + std::to_string(process.pid) + command);
                }
            }
        }
    }
}

// Sockets, call logs, folder touches and variables are gathered in that order, and each source
// keeps its own order.
std::vector<std::string> StandInDesktop::Reached() const {
    std::vector<std::string> reached;
    const auto add = [&](const std::string& what, const std::vector<std::string>& uses) {
        for (const std::string& use : uses) reached.push_back(what + ": " + use);
    };
    add("the display " + m_display->Address(), m_display->Callers());
    add("the web proxy", m_proxy->Callers());
    // In the order the sockets were opened in the constructor.
    for (const auto& [what, socket] : m_sockets) add(what, socket->Callers());
    for (const auto& [what, log] : m_calls) {
        for (const CallLog::Call& call : log.Calls()) {
            std::string line;
            // The recorded arguments of one call, joined by single spaces.
            for (const std::string& argument : call) line += (line.empty() ? "" : " ") + argument;
            reached.push_back(what + " ran: " + line);
        }
    }
    add("the home and XDG folders", m_folders->Touches());
    // Comes from a std::set, so these lines are sorted rather than kept in the order they were
    // found.
    add("a variable", {m_variablesFound.begin(), m_variablesFound.end()});
    // One line for each use, however often it came, in the order they first came.
    std::vector<std::pair<std::string, int>> counted;
    for (const std::string& use : reached) {
        const auto same = std::find_if(counted.begin(), counted.end(), [&](const auto& each) { return each.first == use; });
        if (same != counted.end()) {
            ++same->second;
        } else {
            counted.emplace_back(use, 1);
        }
    }
    std::vector<std::string> told;
    for (const auto& [use, times] : counted) told.push_back(times > 1 ? use + " (" + std::to_string(times) + " times)" : use);
    return told;
}

}  // namespace e2e
