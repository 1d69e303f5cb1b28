#pragma once

#include <cstddef>
#include <string_view>

namespace platform {

struct Utf8Character {
    char32_t codePoint = 0;
    std::size_t length = 0;  // 0: no character starts at that byte
};

// The character that starts at `at`. A stray or cut-off byte, an overlong form, a surrogate or
// a value past U+10FFFF is no character (length 0).
Utf8Character DecodeUtf8(std::string_view text, std::size_t at);

// C0 controls, DEL and the C1 controls (U+0080 to U+009F): what moves a terminal's cursor,
// ends a line or starts an escape sequence rather than showing.
bool IsControlCharacter(char32_t c);

}  // namespace platform
