#pragma once

#include "../Log.h"

namespace platform::gtk {

// GLib's structured log, domain "varnholt": warnings always; debug lines when --verbose
// asked for them or G_MESSAGES_DEBUG names the domain.
class GLibLog final : public Log {
public:
    enum class Verbosity { Quiet, Verbose };
    explicit GLibLog(Verbosity verbosity) : m_verbosity(verbosity) {}
    void Write(LogLevel level, const std::string& message) override;

private:
    Verbosity m_verbosity;
};

}  // namespace platform::gtk
