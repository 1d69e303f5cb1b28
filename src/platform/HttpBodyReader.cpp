/*
 * Turns a response head into a body reader, then feeds the connection's bytes through it. ForHead
 * picks the framing from Transfer-Encoding and Content-Length. Take routes each arrival by
 * framing, and chunked bodies go through TakeChunked. TakeChunked alternates between copying chunk
 * data and building framing lines, which ChunkSize or the trailer checks judge. The reader keeps
 * its state between calls, so bytes must come in the order they arrived; once the state leaves
 * Reading, later bytes are ignored.
 */
#include "HttpBodyReader.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace platform {

namespace {

// The longest line of chunked framing (a size with its extensions, a trailer) a body may have.
constexpr std::size_t kMostLine = 8 * 1024;

// Only plain decimal digits are accepted, at most 19, so stoull cannot throw or overflow: nineteen
// nines is below 2^64. A sign, an inner space or a hexadecimal prefix gives nothing.
std::optional<std::uint64_t> Length(const std::string& text) {
    if (text.empty() || text.size() > 19 || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        return std::nullopt;
    }
    return std::stoull(text);
}

}  // namespace

// Transfer-Encoding is looked at first, so a head with both headers is read as chunked and its
// length is ignored; Tokens lowercases, so "Chunked" matches too, while "chunked, chunked" does
// not.
std::optional<HttpBodyReader> HttpBodyReader::ForHead(const HttpResponseHead& head) {
    const std::vector<std::string> codings = head.Tokens("Transfer-Encoding");
    if (!codings.empty()) {
        // Any other transfer coding leaves no way to find the end.
        if (codings != std::vector<std::string>{"chunked"}) {
            return std::nullopt;
        }
        return Chunked();
    }
    const std::vector<std::string> lengths = head.Tokens("Content-Length");
    if (lengths.empty()) {
        return UntilClose();
    }
    const std::optional<std::uint64_t> length = Length(lengths.front());
    // Repeated lengths pass only when every one is the same text: "5, 5" reads as 5, while "5, 6"
    // gives nothing.
    if (!length || std::any_of(lengths.begin(), lengths.end(), [&](const std::string& other) { return other != lengths.front(); })) {
        return std::nullopt;
    }
    return WithLength(*length);
}

HttpBodyReader HttpBodyReader::WithLength(std::uint64_t length) {
    HttpBodyReader reader(Framing::Length, length);
    // A zero length is whole at once, since an empty body may never bring a Take call.
    if (length == 0) reader.m_state = State::Whole;
    return reader;
}

HttpBodyReader HttpBodyReader::Chunked() { return HttpBodyReader(Framing::Chunked); }

HttpBodyReader HttpBodyReader::UntilClose() { return HttpBodyReader(Framing::UntilClose); }

// Only an until-close body still reading counts as whole at the close; a length or chunked body
// must already be Whole, and a Malformed one never is.
bool HttpBodyReader::WholeAtClose() const {
    return m_state == State::Whole || (m_framing == Framing::UntilClose && m_state == State::Reading);
}

HttpBodyReader::State HttpBodyReader::Take(std::string_view bytes, std::string& body) {
    // After Whole or Malformed the bytes are dropped and the state returned unchanged, which keeps
    // what follows the body out of it.
    if (m_state != State::Reading) return m_state;
    switch (m_framing) {
        case Framing::UntilClose: body.append(bytes); break;
        case Framing::Length: {
            // The minimum is taken in 64 bits before narrowing, so taken never exceeds
            // bytes.size() even when m_left does not fit a size_t.
            const std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(m_left, bytes.size()));
            body.append(bytes.substr(0, taken));
            m_left -= taken;
            if (m_left == 0) m_state = State::Whole;
            break;
        }
        case Framing::Chunked: return TakeChunked(bytes, body);
    }
    return m_state;
}

// Example: "1a;name=v" gives 26 and moves to Data, and "0" moves to Trailer; no digits, or
// anything but spaces then ';' after them, is refused.
bool HttpBodyReader::ChunkSize(std::string_view line) {
    // Hexadecimal digits, then perhaps spaces and ";extensions".
    std::uint64_t size = 0;
    std::size_t digits = 0;
    for (; digits < line.size() && std::isxdigit(static_cast<unsigned char>(line[digits])); ++digits) {
        // Refused before multiplying when one more digit would overflow 64 bits, that is past
        // sixteen significant hexadecimal digits; leading zeros never trip it.
        if (size > (std::numeric_limits<std::uint64_t>::max() >> 4)) return false;
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[digits])));
        size = size * 16 + static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    std::string_view rest = line.substr(digits);
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
    if (digits == 0 || (!rest.empty() && rest.front() != ';')) return false;
    m_left = size;
    m_stage = size == 0 ? ChunkStage::Trailer : ChunkStage::Data;
    return true;
}

// A framing line split across calls waits in m_line until its newline comes in a later call.
HttpBodyReader::State HttpBodyReader::TakeChunked(std::string_view bytes, std::string& body) {
    while (!bytes.empty() && m_state == State::Reading) {
        if (m_stage == ChunkStage::Data) {
            const std::size_t taken = static_cast<std::size_t>(std::min<std::uint64_t>(m_left, bytes.size()));
            body.append(bytes.substr(0, taken));
            bytes.remove_prefix(taken);
            m_left -= taken;
            if (m_left == 0) m_stage = ChunkStage::DataEnd;
            continue;
        }
        // A line of the framing: the chunk's size, the end of its data, or a trailer.
        const std::size_t end = bytes.find('\n');
        // Without a newline, end is npos: substr takes all the rest and all of it is consumed.
        m_line.append(bytes.substr(0, end));
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        // Checked before the newline is required, so a line that never ends cannot make m_line
        // grow much past kMostLine.
        if (m_line.size() > kMostLine) {
            m_state = State::Malformed;
            break;
        }
        if (end == std::string_view::npos) break;
        std::string line = std::move(m_line);
        m_line.clear();
        // Framing lines may end in CR LF or in LF alone.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        switch (m_stage) {
            case ChunkStage::Size:
                if (!ChunkSize(line)) m_state = State::Malformed;
                break;
            case ChunkStage::DataEnd:
                // The line after a chunk's data must be empty: data longer than its declared size
                // leaves bytes here and makes the body Malformed.
                if (!line.empty()) m_state = State::Malformed;
                m_stage = ChunkStage::Size;
                break;
            case ChunkStage::Trailer:
                // Trailer lines, newlines aside, count against the same limit as a head; the empty
                // line after them ends the body as whole.
                m_trailerBytes += line.size();
                if (line.empty()) {
                    m_state = State::Whole;
                } else if (m_trailerBytes > HttpResponseHead::kMostBytes) {
                    m_state = State::Malformed;
                }
                break;
            // Data never reaches here, since that stage is handled before a line is read.
            case ChunkStage::Data: break;
        }
    }
    return m_state;
}

}  // namespace platform
