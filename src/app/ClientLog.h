#pragma once

#include <string>

#include "../platform/AddressForLog.h"

// What the client tells a supporter. Addresses go through AddressForLog first: scheme, host
// and path only, never what may carry a session.
void LogDebug(const std::string& message);
void LogWarning(const std::string& message);

using platform::AddressForLog;
