/*
 * Milestone writes the seconds elapsed since kLoaded, at debug level, through the current
 * platform's logger.
 */
#include "Timeline.h"

#include <chrono>
#include <cstdio>

#include "Platform.h"

namespace platform {

namespace {
// Set when this file's globals are initialised, so every stamp counts from that moment.
const auto kLoaded = std::chrono::steady_clock::now();
}

void Milestone(const std::string& what) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kLoaded).count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "+%.3f s ", seconds);
    Current().Logger().Write(LogLevel::Debug, std::string("timeline: ") + stamp + what);
}

}  // namespace platform
