#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Text from outside (a setting's value, an address) as a log line may hold it: at most
// `maxCharacters` characters, then "…" when there were more; control characters and bytes
// that are no UTF-8 written as escapes ("\n", "\x1b", "\u0085", "\xff"), so that the text can
// neither end the line, nor drive the terminal that shows it, nor split a character.
std::string TextForLog(std::string_view text, std::size_t maxCharacters = std::string_view::npos);

}  // namespace platform
