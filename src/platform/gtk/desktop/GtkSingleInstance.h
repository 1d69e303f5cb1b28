#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "../../glib/GObjectPtr.h"

namespace platform::gtk {

// One client per user and session bus, under the application id. A second start asks the
// first to bring its window forward and ends; a first copy that does not answer within a
// short time is reported, never joined by a second launcher on the same profile. Without a
// session bus every start runs on its own. The registered application's bus is the one the
// client's desktop services speak on.
class GtkSingleInstance {
public:
    enum class Role {
        Primary,             // this start runs the client
        Secondary,           // the running client brought its window forward
        PrimaryNotResponding // a client runs but did not answer
    };

    GtkSingleInstance();
    ~GtkSingleInstance();
    GtkSingleInstance(const GtkSingleInstance&) = delete;
    GtkSingleInstance& operator=(const GtkSingleInstance&) = delete;

    // Claims the application id on the session bus, or asks the client that holds it to
    // bring its window forward.
    Role Register();
    // Primary: called when a second start asked for the window.
    void OnActivate(std::function<void()> handler) { m_onActivate = std::move(handler); }
    // Primary: lets the next start become the primary while this one is still ending.
    void ReleaseName();
    GtkApplication* Application() const { return m_application.get(); }
    // The session bus the application registered on; null before that, or without one.
    GDBusConnection* SessionBus() const;

private:
    enum class Answer { Answered, NoClient, NoAnswer };
    // Asks the name's owner, if any, to show its window; never waits longer than a moment.
    Answer ActivateRunningClient(GDBusConnection* bus);

    GObjectPtr<GtkApplication> m_application;
    SignalConnections m_signals;
    std::function<void()> m_onActivate;
};

}  // namespace platform::gtk
