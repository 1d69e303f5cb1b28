#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "HttpResponseHead.h"

namespace platform {

// An HTTP/1.1 answer's body as its bytes come off the connection, by the framing its head
// gives: so many bytes (Content-Length), chunks that end with an empty one, or whatever comes
// until the server closes. It tells a whole body from one the connection cut short, which an
// engine that takes a closed connection for the end cannot: a chunked body without its last
// chunk, or one shorter than its length, is no whole body.
class HttpBodyReader {
public:
    enum class State { Reading, Whole, Malformed };

    // Chunked when Transfer-Encoding is "chunked", else Content-Length's, else until the close;
    // nothing for a head whose framing cannot be read (any other transfer coding, which a
    // server may send only to a client that asked for it; lengths that differ or are no number).
    static std::optional<HttpBodyReader> ForHead(const HttpResponseHead& head);
    static HttpBodyReader WithLength(std::uint64_t length);
    static HttpBodyReader Chunked();
    static HttpBodyReader UntilClose();

    // Takes what came; the body's own bytes go to the end of `body`. Bytes past a whole body
    // are not the body's and are left out.
    State Take(std::string_view bytes, std::string& body);
    // The connection ended here: whether what came is the whole body.
    bool WholeAtClose() const;
    State Current() const { return m_state; }

private:
    enum class Framing { Length, Chunked, UntilClose };
    enum class ChunkStage { Size, Data, DataEnd, Trailer };

    explicit HttpBodyReader(Framing framing, std::uint64_t length = 0) : m_framing(framing), m_left(length) {}
    State TakeChunked(std::string_view bytes, std::string& body);
    bool ChunkSize(std::string_view line);

    Framing m_framing;
    State m_state = State::Reading;
    std::uint64_t m_left = 0;  // of the length, or of the chunk being read
    ChunkStage m_stage = ChunkStage::Size;
    std::string m_line;             // a line of the chunked framing, not yet whole
    std::size_t m_trailerBytes = 0;
};

}  // namespace platform
