// An answer's head and body as they come off the connection: a whole body told from one the
// connection cut short, whatever the framing and however the bytes were split.
#include <gtest/gtest.h>

#include "platform/HttpBodyReader.h"

namespace {

using platform::HttpBodyReader;
using platform::HttpResponseHead;
using State = HttpBodyReader::State;

TEST(HttpResponseHead, ReadsTheStatusAndTheHeadersOfAnHttp1Head) {
    const std::string text =
        "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: gzip ,Chunked\r\n"
        "set-cookie: a=1\r\nSet-Cookie: b=2\r\nX-Empty:\r\n\r\nbody";
    // End gives the offset just past the blank line that closes the head. Here the text ends with
    // the 4 bytes "body", so the head is everything before them, its final CRLF CRLF included.
    ASSERT_EQ(HttpResponseHead::End(text), text.size() - 4);
    const auto head = HttpResponseHead::Parse(text.substr(0, *HttpResponseHead::End(text)));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->Header("content-type"), "application/octet-stream");
    // Names match whatever their case, repeated headers are joined in order with ", ", and an
    // empty value is "" where an absent header is nullopt.
    EXPECT_EQ(head->Header("Set-Cookie"), "a=1, b=2");
    EXPECT_EQ(head->Header("X-Empty"), "");
    EXPECT_EQ(head->Header("Content-Length"), std::nullopt);
    // Tokens splits on commas, trims the spaces and lowercases, so "gzip ,Chunked" gives {"gzip",
    // "chunked"}.
    EXPECT_EQ(head->Tokens("Transfer-Encoding"), (std::vector<std::string>{"gzip", "chunked"}));
    EXPECT_EQ(HttpResponseHead::Parse("HTTP/1.0 404\n\n")->status, 404) << "LF alone, no reason";

    // Refused heads include an empty input, HTTP/2, a two-digit status and a protocol other than
    // HTTP. So are a folded continuation line, a header line without a colon, and a status not
    // followed by a space.
    for (const char* bad : {"", "HTTP/2 200 OK\r\n\r\n", "HTTP/1.1 20 OK\r\n\r\n", "ICY 200 OK\r\n\r\n",
                            "HTTP/1.1 200 OK\r\n folded\r\n\r\n", "HTTP/1.1 200 OK\r\nNo colon\r\n\r\n",
                            "HTTP/1.1 200OK\r\n\r\n"}) {
        EXPECT_FALSE(HttpResponseHead::Parse(bad)) << bad;
    }
    // Without the blank line the head is not complete yet, so there is no end to report.
    EXPECT_EQ(HttpResponseHead::End("HTTP/1.1 200 OK\r\nA: b\r\n"), std::nullopt);
}

struct BodyCase {
    const char* what;
    const char* head;
    std::string bytes;  // everything that came before the connection closed
    std::string body;
    bool whole;
};

// Each case's bytes are given whole, then a byte at a time: a split anywhere reads the same.
TEST(HttpBodyReader, TellsAWholeBodyFromOneCutShort) {
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    // With a length, bytes past it are left out of the body and the body is still whole. With no
    // framing header, the body runs until the close and counts as whole whatever arrived.
    const BodyCase cases[] = {
        {"a length, all of it", "Content-Length: 5\r\n", "hello", "hello", true},
        {"a length, one byte short", "Content-Length: 5\r\n", "hell", "hell", false},
        {"a length, more than it", "Content-Length: 5\r\n", "hello world", "hello", true},
        {"a length of nothing", "Content-Length: 0\r\n", "", "", true},
        {"the same length twice", "Content-Length: 3\r\nContent-Length: 3\r\n", "abc", "abc", true},
        {"until the close", "", "whatever came", "whatever came", true},
        {"chunks with their last", "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n6\r\n world\r\n0\r\n\r\n",
         "hello world", true},
        {"chunks without their last", "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n6\r\n world\r\n",
         "hello world", false},
        {"the last chunk without its blank line", "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n", "hello", false},
        {"cut in a chunk", "Transfer-Encoding: chunked\r\n", "a\r\nhello", "hello", false},
        {"cut in a size", "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n1", "hello", false},
        {"sizes in capitals, extensions, trailers and LF alone", "Transfer-Encoding: Chunked\r\n",
         "A;name=value\nabcdefghij\n0\nChecksum: 1\n\n", "abcdefghij", true},
        {"a chunk of nothing before the last", "Transfer-Encoding: chunked\r\n", "0\r\n\r\n", "", true},
    };
    for (const BodyCase& c : cases) {
        // Each case's header lines get the status line before them and the blank line that ends
        // the head after them.
        const auto head = HttpResponseHead::Parse(ok + c.head + "\r\n");
        ASSERT_TRUE(head) << c.what;
        for (const bool byteAtATime : {false, true}) {
            // A new reader for each pass, so the byte-at-a-time pass starts from nothing the
            // whole-input pass left behind.
            auto reader = HttpBodyReader::ForHead(*head);
            ASSERT_TRUE(reader) << c.what;
            std::string body;
            if (byteAtATime) {
                // One byte per Take call puts a split at every position. A size line such as
                // "5\r\n", for example, then arrives over three calls.
                for (const char byte : c.bytes) reader->Take(std::string_view(&byte, 1), body);
            } else {
                reader->Take(c.bytes, body);
            }
            EXPECT_EQ(body, c.body) << c.what << (byteAtATime ? ", a byte at a time" : "");
            EXPECT_EQ(reader->WholeAtClose(), c.whole) << c.what << (byteAtATime ? ", a byte at a time" : "");
            // No case in the table is malformed; a short body is cut off, not broken.
            EXPECT_NE(reader->Current(), State::Malformed) << c.what;
        }
    }
}

TEST(HttpBodyReader, FramingThatCannotBeReadIsNoBody) {
    // For these heads ForHead gives no reader. They use an unknown coding, chunked not as the last
    // coding, or chunked twice. They also include two different lengths, and a negative,
    // non-numeric or overflowing length. Two equal lengths, by contrast, are read above.
    for (const char* head : {"Transfer-Encoding: gzip\r\n", "Transfer-Encoding: chunked, gzip\r\n",
                             "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", "Content-Length: 3\r\nContent-Length: 4\r\n",
                             "Content-Length: -1\r\n", "Content-Length: 12a\r\n", "Content-Length: 99999999999999999999\r\n"}) {
        const auto parsed = HttpResponseHead::Parse(std::string("HTTP/1.1 200 OK\r\n") + head + "\r\n");
        ASSERT_TRUE(parsed) << head;
        EXPECT_FALSE(HttpBodyReader::ForHead(*parsed)) << head;
    }
    const struct {
        const char* what;
        std::string bytes;
    } malformed[] = {
        {"no size", "\r\nhello"},
        {"a size that is no number", "zz\r\nhello"},
        {"a size past 64 bits", "10000000000000000\r\n"},
        {"data longer than its size", "2\r\nabc\r\n0\r\n\r\n"},
        {"a line without end", "5" + std::string(9000, ' ')},
    };
    for (const auto& c : malformed) {
        // Built without a head, so only the chunked framing of the bytes is under test.
        HttpBodyReader reader = HttpBodyReader::Chunked();
        std::string body;
        // Take returns the state after the bytes. Seventeen hex digits exceed 64 bits, and 9001
        // bytes with no line end are refused as a line. A malformed body is never whole at the
        // close.
        EXPECT_EQ(reader.Take(c.bytes, body), State::Malformed) << c.what;
        EXPECT_FALSE(reader.WholeAtClose()) << c.what;
    }
}

}  // namespace
