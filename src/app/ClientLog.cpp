/*
 * Both functions hand the message to the current platform's logger and differ only in the level.
 */
#include "ClientLog.h"

#include "../platform/Platform.h"

void LogDebug(const std::string& message) { platform::Current().Logger().Write(platform::LogLevel::Debug, message); }

void LogWarning(const std::string& message) {
    platform::Current().Logger().Write(platform::LogLevel::Warning, message);
}
