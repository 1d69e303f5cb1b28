#pragma once

#include <string>
#include <string_view>

namespace platform {

// An address as the log may show it: scheme, host and path only. Queries, fragments, user
// names and passwords carry sessions and tokens; an address without an authority (data:,
// javascript:) carries a whole document, so only its scheme is kept.
std::string AddressForLog(std::string_view address);

}  // namespace platform
