#pragma once

#include <gio/gio.h>

#include <functional>
#include <thread>

#include "../glib/GObjectPtr.h"

namespace platform::gtk {

// One client per user and session bus, under the application id. A second start asks the
// first to bring its window forward and ends; a first copy that does not answer within a
// short time is reported, never joined by a second launcher on the same profile. Without a
// session bus every start runs on its own.
//
// The bus is asked on a thread of its own from the moment this is made, before GTK starts:
// connecting, asking for an owner and claiming the name take round trips to the bus daemon
// that would otherwise hold up the launcher. The name is claimed with the desktop's
// application interface (org.freedesktop.Application) already served, so a second start
// that finds the name also finds someone to answer.
class GtkSingleInstance {
public:
    enum class Role {
        Primary,             // this start runs the client
        Secondary,           // the running client brought its window forward
        PrimaryNotResponding // a client runs but did not answer
    };

    // Starts asking the session bus at once; needs no display.
    GtkSingleInstance();
    ~GtkSingleInstance();
    GtkSingleInstance(const GtkSingleInstance&) = delete;
    GtkSingleInstance& operator=(const GtkSingleInstance&) = delete;

    // The answer: waits for the thread, which by now has mostly finished beside GTK's start.
    Role Register();
    // Primary: called on the main loop when a second start asked for the window.
    void OnActivate(std::function<void()> handler) { m_onActivate = std::move(handler); }
    // Primary: lets the next start become the primary while this one is still ending.
    void ReleaseName();

private:
    enum class Answer { Answered, NoClient, NoAnswer };
    void Ask() noexcept;
    Role Claim();
    // Asks the name's owner, if any, to show its window; never waits longer than a moment.
    Answer ActivateRunningClient();
    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                             GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);

    GObjectPtr<GDBusConnection> m_bus;
    guint m_registration = 0;
    bool m_ownsName = false;
    Role m_role = Role::Primary;
    std::function<void()> m_onActivate;
    std::thread m_asking;  // last: it runs with every other member made
};

}  // namespace platform::gtk
