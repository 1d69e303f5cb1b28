#pragma once

#include <chrono>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CallLog.h"
#include "ChildProcess.h"
#include "Environment.h"
#include "TempDirectory.h"

namespace e2e {

class DisplaySession;

// A throw-away installation of the client, laid out as a user would have it:
//
//   <tmp>/app/orvex-client           copy of the built executable
//   <tmp>/share/locale/...           the catalogues of its texts, from beside it (unless
//                                    the options say none)
//   <tmp>/app/pm_config.ini          the given lines
//   <tmp>/app/game/OrvexClient       stand-in external game client (optional)
//   <tmp>/home/...                   HOME and the XDG directories, empty at first
//   <tmp>/tools/browser              stand-in default browser for http(s) addresses
//   <tmp>/work                       the working directory: NOT the install directory,
//                                    so the client has to find its files on its own
//   <tmp>/client.log                 the client's stdout and stderr (stderr apart in
//                                    client-errors.log when the options ask)
//
// The stand-ins record each call in a CallLog. The client runs in its own process
// group, which is killed when this object dies.
class ClientInstall {
public:
    // The class of the client's windows (WM_CLASS), as the desktop entry names it.
    static constexpr const char* kWindowClassPattern = "^example\\.varnholt\\.Client$";
    struct Options {
        std::filesystem::path executable{};  // empty: DefaultExecutable()
        std::vector<std::string> configLines{};
        std::string lineEnding = "\r\n";   // installs come with DOS line ends
        bool externalGameClient = false;  // install game/OrvexClient
        enum class Streams { Together, Apart } streams = Streams::Together;
        // Beside: the build's catalogues in share/locale, as an installation has them; None: the
        // executable copied on its own, as someone might copy it by hand.
        enum class Catalogues { Beside, None } catalogues = Catalogues::Beside;
    };

    explicit ClientInstall(Options options);
    ~ClientInstall();
    ClientInstall(const ClientInstall&) = delete;
    ClientInstall& operator=(const ClientInstall&) = delete;

    // $VARNHOLT_E2E_CLIENT when set, else the client given to the tests by CMake; empty
    // when there is none.
    static std::filesystem::path DefaultExecutable();

    const std::filesystem::path& Root() const { return m_root.Path(); }
    std::filesystem::path AppDirectory() const { return Root() / "app"; }
    std::filesystem::path Executable() const { return AppDirectory() / "orvex-client"; }
    std::filesystem::path ConfigFile() const { return AppDirectory() / "pm_config.ini"; }
    std::filesystem::path HomeDirectory() const { return Root() / "home"; }
    std::string ReadConfig() const;
    // Polls until the settings file ends with these characters (the client appends its marks).
    bool WaitForConfigEnding(const std::string& ending, std::chrono::milliseconds timeout) const;

    // Starts the client on the display. Extra variables override the prepared environment.
    void Start(const DisplaySession& display, const std::vector<std::string>& arguments = {},
               const Environment* overrides = nullptr);
    bool Started() const { return m_process != nullptr; }
    pid_t Pid() const;
    std::optional<ExitStatus> WaitForExit(std::chrono::milliseconds timeout);
    // Closes the window through the window manager (alt+F4) and waits for the client to end;
    // see WindowManagerClose.h.
    std::optional<ExitStatus> CloseAndWaitForExit(const DisplaySession& display, unsigned long window,
                                                  std::chrono::milliseconds timeout,
                                                  const std::function<void()>& whilePolling = {});
    bool Running();
    // Processes running the installed executable besides the one started here: instances a
    // restart started. A short-lived fork of an instance (on its way to start a helper) runs
    // the same file; it is no instance.
    std::vector<pid_t> OtherInstances() const;
    // Waits for other instances and hands each to a guard: a restarted instance runs in a
    // session of its own, out of reach of this install's clean-up.
    std::vector<std::unique_ptr<ProcessGuard>> GuardOtherInstances(std::chrono::milliseconds timeout) const;
    void Kill();
    // What the client printed so far (on both streams).
    std::string Output() const;
    // What it printed on standard output alone; with Streams::Apart only.
    std::string StandardOutput() const;

    const CallLog& ExternalGameClientCalls() const { return m_gameClientCalls; }
    const CallLog& BrowserCalls() const { return m_browserCalls; }

private:
    void InstallStandIns();
    Environment PrepareEnvironment(const DisplaySession& display) const;

    Options m_options;
    TempDirectory m_root;
    CallLog m_gameClientCalls;
    CallLog m_browserCalls;
    std::unique_ptr<ChildProcess> m_process;
};

}  // namespace e2e
