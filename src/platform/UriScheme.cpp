/*
 * Answers the part before the first colon when it fits the scheme rule, else empty.
 */
#include "UriScheme.h"

#include <cctype>

namespace platform {

std::string_view UriScheme(std::string_view address) {
    const std::size_t colon = address.find(':');
    // No colon, a leading colon, or a first character that is no letter means no scheme: ":x" and
    // "1a:b" answer empty.
    if (colon == 0 || colon == std::string_view::npos || !std::isalpha(static_cast<unsigned char>(address.front()))) {
        return {};
    }
    const std::string_view scheme = address.substr(0, colon);
    for (const char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') {
            return {};
        }
    }
    return scheme;
}

}  // namespace platform
