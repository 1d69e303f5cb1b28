#include "AddressForLog.h"

#include <algorithm>

namespace platform {

std::string AddressForLog(std::string_view address) {
    address = address.substr(0, address.find_first_of("?#"));
    const std::size_t schemeEnd = address.find("://");
    if (schemeEnd == std::string_view::npos) {
        // No authority: the scheme says enough (data: and javascript: carry whole documents).
        return std::string(address.substr(0, address.find(':') == std::string_view::npos ? 0 : address.find(':') + 1));
    }
    const std::size_t hostStart = schemeEnd + 3;
    const std::size_t pathStart = std::min(address.find('/', hostStart), address.size());
    const std::size_t at = address.substr(0, pathStart).rfind('@');
    std::string result(address.substr(0, hostStart));
    result += address.substr(at != std::string_view::npos && at >= hostStart ? at + 1 : hostStart);
    return result;
}

}  // namespace platform
