#pragma once

#include <string>

#include "WebView.h"

namespace platform {

// What the client's own page says in place of a page that cannot be shown: each failure says
// what happened, so a player is not sent to check a network that works.
struct PageFailureWording {
    std::string heading;
    std::string detail;
};

PageFailureWording WordingFor(PageFailure failure);

}  // namespace platform
