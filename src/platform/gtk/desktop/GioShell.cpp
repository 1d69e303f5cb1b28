#include "GioShell.h"

#include <gio/gio.h>

#include "../../glib/GObjectPtr.h"
#include "../../posix/EngineOnlyEnvironment.h"

namespace platform::gtk {

void GioShell::Open(const std::string& address) {
    if (address.empty()) {
        return;
    }
    // The player's browser starts in the player's environment, without what the client set
    // for the web engine alone.
    const GObjectPtr<GAppLaunchContext> context = AdoptObject(g_app_launch_context_new());
    for (const auto& [name, value] : posix::EngineOnlyEnvironment::PlayersValues()) {
        if (value) {
            g_app_launch_context_setenv(context.get(), name.c_str(), value->c_str());
        } else {
            g_app_launch_context_unsetenv(context.get(), name.c_str());
        }
    }
    GError* rawError = nullptr;
    // Failures are not the player's concern: nothing opens and nothing is shown.
    g_app_info_launch_default_for_uri(address.c_str(), context.get(), &rawError);
    GErrorPtr error(rawError);
}

}  // namespace platform::gtk
