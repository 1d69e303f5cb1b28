/*
 * Scheme tests on raw address text: IsWebAddress matches http or https before a colon in any case,
 * and HasUriScheme asks the platform parser.
 */
#include "WebAddress.h"

#include <cctype>

#include "../platform/UriScheme.h"

namespace {

bool HasScheme(std::string_view address, std::string_view scheme) {
    // A colon must follow the scheme exactly, so "https:" does not count as "http", whose fifth
    // character would be 's'. Only the address is lowercased, so schemes passed in must be
    // lowercase.
    if (address.size() <= scheme.size() || address[scheme.size()] != ':') {
        return false;
    }
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsWebAddress(std::string_view address) { return HasScheme(address, "http") || HasScheme(address, "https"); }

bool HasUriScheme(std::string_view address) { return !platform::UriScheme(address).empty(); }
