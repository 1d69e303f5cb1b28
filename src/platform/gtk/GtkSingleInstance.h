#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "../glib/GObjectPtr.h"

namespace platform::gtk {

// One client per user and session bus, under the application id. A second start hands
// over to the first (which brings its window forward) and ends. Without a session bus every
// start runs on its own.
class GtkSingleInstance {
public:
    enum class Role { Primary, Secondary };

    GtkSingleInstance();
    ~GtkSingleInstance();
    GtkSingleInstance(const GtkSingleInstance&) = delete;
    GtkSingleInstance& operator=(const GtkSingleInstance&) = delete;

    // Claims the application id on the session bus.
    Role Register();
    // Secondary: asks the running client to bring its window forward, and waits until the
    // request has left.
    void ActivatePrimary();
    // Primary: called when a second start asked for the window.
    void OnActivate(std::function<void()> handler) { m_onActivate = std::move(handler); }
    // Primary: lets the next start become the primary while this one is still ending.
    void ReleaseName();
    GtkApplication* Application() const { return m_application.get(); }

private:
    GObjectPtr<GtkApplication> m_application;
    SignalConnections m_signals;
    std::function<void()> m_onActivate;
};

}  // namespace platform::gtk
