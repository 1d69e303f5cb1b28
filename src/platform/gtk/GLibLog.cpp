/*
 * Sends each line to GLib's structured log under the varnholt domain. Warnings go at syslog
 * priority 4, and every other level goes as debug at priority 7.
 */
#include "GLibLog.h"

#include <glib.h>

namespace platform::gtk {

namespace {
constexpr const char* kDomain = "varnholt";
}

void GLibLog::Write(LogLevel level, const std::string& message) {
    const GLogLevelFlags flags = level == LogLevel::Warning ? G_LOG_LEVEL_WARNING : G_LOG_LEVEL_DEBUG;
    const GLogField fields[] = {
        {"GLIB_DOMAIN", kDomain, -1},
        {"PRIORITY", level == LogLevel::Warning ? "4" : "7", -1},
        {"MESSAGE", message.c_str(), -1},
    };
    // Verbose debug lines skip the standard writer's domain filter by going straight to the
    // standard streams.
    if (level == LogLevel::Debug && m_verbosity == Verbosity::Verbose) {
        // The default writer would drop it unless G_MESSAGES_DEBUG asked for the domain.
        g_log_writer_standard_streams(flags, fields, G_N_ELEMENTS(fields), nullptr);
        return;
    }
    g_log_structured_array(flags, fields, G_N_ELEMENTS(fields));
}

}  // namespace platform::gtk
