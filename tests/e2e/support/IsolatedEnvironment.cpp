/*
 * Builds a child's environment from an empty one. A short list of this process's variables and
 * every VARNHOLT_E2E_ variable are copied over, then a home, XDG folders and a runtime folder are
 * set. All of them lie under one temporary directory shared by the whole test program, together
 * with bus and sound server addresses where nothing listens.
 */
#include "IsolatedEnvironment.h"

#include <sys/stat.h>

#include <array>

#include "TempDirectory.h"

namespace e2e {

namespace {

// The home and runtime folder of this test program's children, made once and removed when
// the program ends.
const TempDirectory& ProgramHome() {
    static const TempDirectory home("varnholt-e2e-home");
    // Runs once, on the first call, after the directory exists; the folders then serve every later
    // test of the program.
    static const bool prepared = [] {
        for (const char* directory : {".config", ".cache", ".local/share", ".local/state", "runtime"}) {
            home.MakeDirectory(directory);
        }
        ::chmod((home.Path() / "runtime").c_str(), 0700);  // as a login's runtime folder
        return true;
    }();
    static_cast<void>(prepared);
    return home;
}

constexpr std::array kKept = {"PATH", "TMPDIR", "USER", "LOGNAME", "LD_LIBRARY_PATH",
                              "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"};
constexpr const char* kHarnessPrefix = "VARNHOLT_E2E_";

}  // namespace

std::string NoSessionBusAddress() { return "unix:path=" + (ProgramHome().Path() / "no-session-bus").string(); }

Environment IsolatedEnvironment() {
    const Environment current = Environment::Current();
    Environment isolated = Environment::Empty();
    for (const char* name : kKept) {
        // A variable unset in this process stays unset rather than empty.
        if (const auto value = current.Get(name)) isolated.Set(name, *value);
    }
    for (const std::string& entry : current.Entries()) {
        // An rfind from position 0 matches only at the start, so this is a prefix test.
        if (entry.rfind(kHarnessPrefix, 0) == 0) {
            const size_t eq = entry.find('=');
            isolated.Set(entry.substr(0, eq), entry.substr(eq + 1));
        }
    }
    const std::filesystem::path home = ProgramHome().Path();
    isolated.Set("HOME", home.string())
        .Set("XDG_CONFIG_HOME", (home / ".config").string())
        .Set("XDG_CACHE_HOME", (home / ".cache").string())
        .Set("XDG_DATA_HOME", (home / ".local/share").string())
        .Set("XDG_STATE_HOME", (home / ".local/state").string())
        .Set("XDG_RUNTIME_DIR", (home / "runtime").string())
        .Set("DBUS_SESSION_BUS_ADDRESS", NoSessionBusAddress())
        .Set("PULSE_SERVER", "unix:" + (home / "no-sound-server").string())
        .Set("NO_AT_BRIDGE", "1")
        .Set("LANG", "C.UTF-8");
    return isolated;
}

}  // namespace e2e
