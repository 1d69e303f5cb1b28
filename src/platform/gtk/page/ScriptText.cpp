#include "ScriptText.h"

#include <cstdio>

namespace platform::gtk {

std::string ScriptString(const std::string& text) {
    std::string literal = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': literal += "\\\""; break;
            case '\\': literal += "\\\\"; break;
            case '\n': literal += "\\n"; break;
            case '\r': literal += "\\r"; break;
            // Written as \x3c so text such as </script> cannot close an enclosing script element.
            case '<': literal += "\\x3c"; break;
            default:
                // Other control bytes become hex escapes: a tab, 0x09, is written \x09.
                if (byte < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
                    literal += escaped;
                } else {
                    literal += c;
                }
        }
    }
    // U+2028 and U+2029 end lines in older script engines.
    for (const char* separator : {"\xE2\x80\xA8", "\xE2\x80\xA9"}) {
        for (std::size_t at = literal.find(separator); at != std::string::npos; at = literal.find(separator, at)) {
            // The first pass copied these bytes whole; the third byte tells the two apart.
            literal.replace(at, 3, separator[2] == '\xA8' ? "\\u2028" : "\\u2029");
        }
    }
    return literal + "\"";
}

}  // namespace platform::gtk
