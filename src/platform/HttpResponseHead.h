#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// The head of an HTTP/1.x answer as it came on the connection: its status and its headers.
struct HttpResponseHead {
    // The most a head may take, blank line included: a server that sends more is none to read.
    static constexpr std::size_t kMostBytes = 64 * 1024;

    int status = 0;
    std::vector<std::pair<std::string, std::string>> headers;

    // The head in `text` (up to and with its blank line); nothing for what is no HTTP/1.x head.
    // Lines may end in CR LF or LF alone.
    static std::optional<HttpResponseHead> Parse(std::string_view text);
    // Where the head ends in what came so far (after its blank line), or nothing yet.
    static std::optional<std::size_t> End(std::string_view received);

    // The values of every header of this name (any case), joined with ", "; nothing without one.
    std::optional<std::string> Header(std::string_view name) const;
    // The comma-separated tokens of a header, lowercase, in order.
    std::vector<std::string> Tokens(std::string_view name) const;
};

}  // namespace platform
