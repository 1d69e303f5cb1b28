/*
 * Escapes outside text for a log line: TextForLog walks it one character at a time with
 * DecodeUtf8, copies printable characters whole, writes controls and undecodable bytes as escapes
 * through Hex, and stops with an ellipsis at the limit.
 */
#include "TextForLog.h"

#include "Utf8.h"

namespace platform {

namespace {

// "\x" or "\u" and the value's last `digits` hexadecimal digits.
std::string Hex(const char* prefix, unsigned int value, int digits) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string escaped = prefix;
    // Four bits per digit from the top: for 0x1b and 2 digits the shifts are 4 and 0, giving "1"
    // and "b".
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
        escaped += kDigits[(value >> shift) & 0xF];
    }
    return escaped;
}

std::string EscapedControl(char32_t c) {
    switch (c) {
        case U'\n': return "\\n";
        case U'\r': return "\\r";
        case U'\t': return "\\t";
        default: return c < 0x80 ? Hex("\\x", c, 2) : Hex("\\u", c, 4);
    }
}

}  // namespace

std::string TextForLog(std::string_view text, std::size_t maxCharacters) {
    std::string logged;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size(); ++characters) {
        // The limit is checked before decoding, so the ellipsis comes only when text remains: with
        // 2, "abc" gives "ab…" and "ab" stays "ab".
        if (characters == maxCharacters) {
            logged += "…";
            break;
        }
        const Utf8Character c = DecodeUtf8(text, at);
        if (c.length == 0) {
            // A byte that is no UTF-8 counts as one character, written by its value.
            logged += Hex("\\x", static_cast<unsigned char>(text[at]), 2);
            ++at;
            continue;
        }
        if (IsControlCharacter(c.codePoint)) {
            logged += EscapedControl(c.codePoint);
        } else {
            logged += text.substr(at, c.length);
        }
        at += c.length;
    }
    return logged;
}

}  // namespace platform
