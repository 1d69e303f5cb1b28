#pragma once

#include <string>
#include <string_view>

// What the client tells a supporter. Addresses are logged without what may carry a session
// (query, fragment, user and password): scheme, host and path only.
void LogDebug(const std::string& message);
void LogWarning(const std::string& message);
std::string AddressForLog(std::string_view address);
