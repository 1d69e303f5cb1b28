/*
 * Declares the GTK backend that the rest of the client reaches through the Platform interface. It
 * keeps the POSIX, clock, timer and log services as plain members, and the GTK-specific ones
 * behind unique pointers to forward-declared types. The accessors return references to these
 * members for the platform's whole lifetime.
 */
#pragma once

#include <memory>

#include "../Platform.h"
#include "../posix/PosixFileAccess.h"
#include "../posix/PosixNetworkAdapters.h"
#include "../posix/PosixProcessInfo.h"
#include "../posix/PosixProcessLauncher.h"
#include "GLibLog.h"
#include "../glib/MainLoopTimers.h"

namespace platform::gtk {

// Forward declarations keep GTK, WebKit and libsoup headers out of this header; this is why the
// destructor is defined out of line.
class GtkUserInterface;
class GtkSingleInstance;
class GtkResources;
class GioShell;
class SoupHttpClient;
class WebSession;
class GtkWebDataStore;

// Reads the wall clock, which can jump when the system time is changed.
class SystemClock final : public Clock {
public:
    std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::now(); }
};

// The product's backend: GTK 3, WebKitGTK, libsoup and GIO.
class GtkPlatform final : public Platform {
public:
    // GTK is initialised and a display open before the backend is made.
    GtkPlatform(int argc, char** argv, GLibLog::Verbosity verbosity, GtkSingleInstance& instance);
    ~GtkPlatform() override;

    ProcessInfo& Process() override { return m_process; }
    NetworkAdapters& Network() override { return m_network; }
    FileAccess& Files() override { return m_files; }
    UserInterface& Ui() override;
    Resources& Res() override;
    Shell& ShellOpen() override;
    ProcessLauncher& Launcher() override { return m_launcher; }
    HttpClient& Http() override;
    Clock& Time() override { return m_clock; }
    Timers& Later() override { return m_timers; }
    WebDataStore& WebData() override;
    Log& Logger() override { return m_log; }

private:
    posix::PosixProcessInfo m_process;
    posix::PosixNetworkAdapters m_network;
    posix::PosixFileAccess m_files;
    posix::PosixProcessLauncher m_launcher;
    SystemClock m_clock;
    MainLoopTimers m_timers;
    // Declared before the pointers below, so it is built before the constructor body hands it to
    // the WebSession and destroyed after it.
    GLibLog m_log;
    // Destroyed in reverse order, so m_webData and m_ui, which keep references to m_webSession and
    // m_resources, go before those two.
    std::unique_ptr<GtkResources> m_resources;
    std::unique_ptr<WebSession> m_webSession;
    std::unique_ptr<GtkUserInterface> m_ui;
    std::unique_ptr<GioShell> m_shell;
    std::unique_ptr<SoupHttpClient> m_http;
    std::unique_ptr<GtkWebDataStore> m_webData;
};

}  // namespace platform::gtk
