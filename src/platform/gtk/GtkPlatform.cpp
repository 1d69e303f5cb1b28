/*
 * Builds the GTK backend's services in the constructor and hands each one out by reference through
 * the Platform accessors. Construction runs in dependency order: resource registration, resources,
 * a web session on the single instance's session bus, then the user interface over the session and
 * resources. The shell, HTTP client and web data store come last; the data store also uses the
 * session.
 */
#include "GtkPlatform.h"

#include <gtk/gtk.h>

#include "GtkUserInterface.h"
#include "SoupHttpClient.h"
#include "controls/GtkResources.h"
#include "desktop/GioShell.h"
#include "desktop/GtkSingleInstance.h"
#include "engine/GtkWebDataStore.h"
#include "engine/WebSession.h"

extern "C" void varnholt_register_resource(void);

namespace platform::gtk {

GtkPlatform::GtkPlatform(int argc, char** argv, GLibLog::Verbosity verbosity, GtkSingleInstance& instance)
    : m_process(argc, argv), m_log(verbosity) {
    // Registered before GtkResources or anything else below is made.
    varnholt_register_resource();
    m_resources = std::make_unique<GtkResources>();
    m_webSession = std::make_unique<WebSession>(m_log, instance.SessionBus());
    m_ui = std::make_unique<GtkUserInterface>(*m_webSession, *m_resources, instance);
    m_shell = std::make_unique<GioShell>();
    m_http = std::make_unique<SoupHttpClient>();
    m_webData = std::make_unique<GtkWebDataStore>(*m_webSession);
}

// Defined here, where the forward-declared pointee types are complete, because std::unique_ptr
// needs them complete to delete them.
GtkPlatform::~GtkPlatform() = default;

// Each pointer is set in the constructor, because make_unique throws instead of returning null.
UserInterface& GtkPlatform::Ui() { return *m_ui; }
Resources& GtkPlatform::Res() { return *m_resources; }
Shell& GtkPlatform::ShellOpen() { return *m_shell; }
HttpClient& GtkPlatform::Http() { return *m_http; }
WebDataStore& GtkPlatform::WebData() { return *m_webData; }

}  // namespace platform::gtk
