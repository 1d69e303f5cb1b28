#pragma once
// What a failure message tells beside its own words, so that a failed run can be understood
// from its log and its artifacts alone.

#include <string>

#include "PortalServer.h"

namespace e2e {

class ClientInstall;
class DisplaySession;

// The portal's requests, one a line: method, port, path, the start of the query, and how
// large query and body were (some carry a hundred kilobytes).
std::string DescribeRequests(const demo_portal::PortalServer& portal);

// A screenshot of the whole display, named after the running test and the tag, and what the
// client (when there is one) printed.
std::string Evidence(const DisplaySession& display, const ClientInstall* install, const std::string& tag);

}  // namespace e2e
