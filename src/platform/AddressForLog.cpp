#include "AddressForLog.h"

#include <algorithm>

#include "TextForLog.h"
#include "UriScheme.h"

namespace platform {

std::string AddressForLog(std::string_view address) {
    const std::string_view scheme = UriScheme(address);
    if (scheme.empty()) {
        return {};
    }
    std::string_view rest = address.substr(scheme.size() + 1);
    if (rest.substr(0, 2) != "//") {
        // No authority: the scheme says enough (data: and javascript: carry whole documents,
        // and may hold "://" anywhere further on).
        return std::string(scheme) + ":";
    }
    rest.remove_prefix(2);
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::size_t pathStart = std::min(rest.find('/'), rest.size());
    const std::size_t at = rest.substr(0, pathStart).rfind('@');
    const std::string_view hostAndPath = at == std::string_view::npos ? rest : rest.substr(at + 1);
    return std::string(scheme) + "://" + TextForLog(hostAndPath);
}

}  // namespace platform
