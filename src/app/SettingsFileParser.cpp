/*
 * Turns settings text into ordered key/value pairs, one line at a time. Lines are split at LF and
 * lose every trailing CR. A line that is not readable UTF-8 or holds a control character other
 * than tab is dropped whole. Blank lines and lines starting with ';', '#' or '[' are skipped, and
 * the rest are split at their first '='. Duplicate keys are all kept in order; the caller decides
 * which wins.
 */
#include "SettingsFileParser.h"

#include <string_view>

#include "../platform/Utf8.h"

namespace {

// Only spaces and tabs are trimmed; any other character stays.
std::string_view Trim(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A zero decoded length counts as unreadable, which also keeps the loop from stalling on the same
// position.
bool IsReadableUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const platform::Utf8Character c = platform::DecodeUtf8(text, i);
        if (c.length == 0 || (platform::IsControlCharacter(c.codePoint) && c.codePoint != U'\t')) {
            return false;
        }
        i += c.length;
    }
    return true;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> SettingsFileParser::Parse(const std::string& content) {
    std::vector<std::pair<std::string, std::string>> settings;
    std::string_view rest(content);
    // Only a leading three-byte marker is dropped, and only at the very start of the content.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") {
        rest.remove_prefix(3);
    }
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        // A last line with no LF is still read.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Every trailing CR belongs to the line end: a file whose last line ends in a bare CR
        // then reads the same after an appended record that starts with CR LF.
        while (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (!IsReadableUtf8(line)) {
            continue;
        }
        line = Trim(line);
        // The check runs after trimming, so "  ; note" is a comment too.
        if (line.empty() || line.front() == ';' || line.front() == '#' || line.front() == '[') {
            continue;
        }
        // The first '=' splits, so "url = a=b" gives key "url" and value "a=b"; "k=" gives an
        // empty value.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = Trim(line.substr(0, equals));
        if (key.empty()) {
            continue;
        }
        settings.emplace_back(std::string(key), std::string(Trim(line.substr(equals + 1))));
    }
    return settings;
}
