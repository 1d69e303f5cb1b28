#pragma once

#include <string_view>

namespace platform {

// The scheme an address starts with ("http", "data"), without its ":"; empty when it names
// none. A scheme is a letter, then letters, digits, "+", "-" or ".", up to the first ":".
std::string_view UriScheme(std::string_view address);

}  // namespace platform
