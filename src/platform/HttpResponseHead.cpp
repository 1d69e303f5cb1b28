/*
 * Reads the head of an HTTP/1.x response. End finds where the blank line closes it in what has
 * come so far, and Parse turns that much into a status and ordered headers. Header and Tokens then
 * look values up by name, ignoring case. The helpers lowercase ASCII text, trim spaces and tabs,
 * and check header names against the token characters.
 */
#include "HttpResponseHead.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// A header name is one or more letters, digits or the listed marks, so a space before the colon
// fails it.
bool IsToken(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

}  // namespace

// Each newline is checked for an empty line right after it, "\n\n" or "\n\r\n": for "HTTP/1.1 200
// OK\r\n\r\nbody" the second check matches at the newline at 16 and gives 19, where 'b' starts.
std::optional<std::size_t> HttpResponseHead::End(std::string_view received) {
    for (std::size_t at = received.find('\n'); at != std::string_view::npos; at = received.find('\n', at + 1)) {
        if (at + 1 < received.size() && received[at + 1] == '\n') return at + 2;
        if (at + 2 < received.size() && received[at + 1] == '\r' && received[at + 2] == '\n') return at + 3;
    }
    return std::nullopt;
}

std::optional<HttpResponseHead> HttpResponseHead::Parse(std::string_view text) {
    HttpResponseHead head;
    bool first = true;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (first) {
            first = false;
            // "HTTP/1.1 200 OK": a version of 1.x, three digits, a reason that may be empty.
            if (line.size() < 12 || line.substr(0, 7) != "HTTP/1." || !std::isdigit(static_cast<unsigned char>(line[7])) ||
                line[8] != ' ' || !std::all_of(line.begin() + 9, line.begin() + 12, [](unsigned char c) { return std::isdigit(c); }) ||
                (line.size() > 12 && line[12] != ' ')) {
                return std::nullopt;
            }
            // The status is read from the three digits after the version: "HTTP/1.0 404 Not Found"
            // gives 404.
            head.status = (line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0');
            continue;
        }
        // The blank line ends the head; nothing after it is read.
        if (line.empty()) break;
        const std::size_t colon = line.find(':');
        // A line folded onto the one before, or without a name, is no header a server may send.
        if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return std::nullopt;
        // Names keep their case and order; values lose spaces and tabs at both ends, and a header
        // with nothing after its colon keeps an empty value.
        head.headers.emplace_back(std::string(line.substr(0, colon)), std::string(Trimmed(line.substr(colon + 1))));
    }
    // Empty text, with no status line at all, is no head.
    if (first) return std::nullopt;
    return head;
}

// Repeated headers are joined in the order they came: "A: 1" then "a: 2" gives "1, 2".
std::optional<std::string> HttpResponseHead::Header(std::string_view name) const {
    std::optional<std::string> value;
    const std::string wanted = Lower(name);
    for (const auto& [headerName, headerValue] : headers) {
        if (Lower(headerName) != wanted) continue;
        value = value ? *value + ", " + headerValue : headerValue;
    }
    return value;
}

// The joined value is split at each comma, each piece trimmed and lowercased, and empty pieces
// dropped: "Chunked, , gzip" gives "chunked" and "gzip", and a missing header gives none.
std::vector<std::string> HttpResponseHead::Tokens(std::string_view name) const {
    std::vector<std::string> tokens;
    const std::string value = Header(name).value_or("");
    std::size_t start = 0;
    // After a trailing comma, start equals the size; the empty piece read there is dropped and the
    // loop ends.
    while (start <= value.size()) {
        const std::size_t comma = value.find(',', start);
        const std::string_view token =
            Trimmed(std::string_view(value).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!token.empty()) tokens.push_back(Lower(token));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return tokens;
}

}  // namespace platform
