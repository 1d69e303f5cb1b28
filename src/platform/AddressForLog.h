#pragma once

#include <string>
#include <string_view>

namespace platform {

// An address as the log may show it: scheme, host and path only. Queries, fragments, user
// names and passwords carry sessions and tokens; an address without an authority (data:,
// javascript:; only a "//" right after the scheme starts one) carries a whole document, so
// only its scheme is kept. Control characters and bytes that are no UTF-8 are escaped
// (TextForLog); text without a scheme is logged as nothing.
std::string AddressForLog(std::string_view address);

}  // namespace platform
