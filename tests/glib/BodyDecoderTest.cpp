// An answer's content coding undone as it comes: a coded body is whole only when its coding's
// end came, however its bytes were split; damaged bytes are no body.
#include "platform/gtk/page/requests/BodyDecoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::gtk::BodyDecoder;

// `plain` coded whole by GLib's own compressor.
std::string Coded(const std::string& plain, GZlibCompressorFormat format) {
    // Level 6. One convert call with INPUT_AT_END must finish the whole stream, so the output
    // buffer is the plain size plus 1024 bytes of slack for headers, trailers and noise that grows
    // a little when coded.
    GConverter* compressor = G_CONVERTER(g_zlib_compressor_new(format, 6));
    std::string coded(plain.size() + 1024, '\0');
    gsize read = 0;
    gsize written = 0;
    const GConverterResult result = g_converter_convert(compressor, plain.data(), plain.size(), coded.data(), coded.size(),
                                                        G_CONVERTER_INPUT_AT_END, &read, &written, nullptr);
    g_object_unref(compressor);
    EXPECT_EQ(result, G_CONVERTER_FINISHED);
    coded.resize(written);
    return coded;
}

// Bytes that do not compress: the coded body is about as long as the plain one.
std::string Noise(std::size_t size) {
    std::string bytes(size, '\0');
    // A fixed seed gives the same bytes on every run. Only the top byte of each step is kept,
    // since the low bits of a power-of-two linear congruential generator repeat quickly.
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245 + 12345;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

struct DecodeCase {
    const char* what;
    const char* coding;
    std::string coded;
    bool whole;
};

TEST(BodyDecoder, AWholeCodedBodyIsToldFromOneCutShort) {
    // 600000 bytes, half incompressible and half one repeated letter, so the coded body spans many
    // pieces of every size below.
    const std::string plain = Noise(300000) + std::string(300000, 'V');
    const std::string gzip = Coded(plain, G_ZLIB_COMPRESSOR_FORMAT_GZIP);
    const std::string zlib = Coded(plain, G_ZLIB_COMPRESSOR_FORMAT_ZLIB);
    const std::string raw = Coded(plain, G_ZLIB_COMPRESSOR_FORMAT_RAW);
    // Each coding is cut short at the start, the middle or the very end. "deflate" must take both
    // the zlib-wrapped and the raw form.
    const DecodeCase cases[] = {
        {"gzip, whole", "gzip", gzip, true},
        {"gzip, half", "gzip", gzip.substr(0, gzip.size() / 2), false},
        {"gzip, all but its trailer's last byte", "gzip", gzip.substr(0, gzip.size() - 1), false},
        {"x-gzip, whole", "x-gzip", gzip, true},
        {"deflate as zlib, whole", "deflate", zlib, true},
        {"deflate as zlib, cut", "deflate", zlib.substr(0, zlib.size() - 10), false},
        {"deflate raw, whole", "deflate", raw, true},
        {"deflate raw, cut", "deflate", raw.substr(0, raw.size() / 3), false},
        {"none", "identity", plain, true},
    };
    for (const DecodeCase& c : cases) {
        // 1 MiB takes each coded body in one piece. 1000 and 7 split headers and trailers across
        // calls.
        for (const std::size_t piece : {std::size_t{1} << 20, std::size_t{1000}, std::size_t{7}}) {
            auto decoder = BodyDecoder::For({c.coding});
            ASSERT_TRUE(decoder) << c.what;
            std::string out;
            bool taken = true;
            // Feeding stops at the first piece the decoder refuses.
            for (std::size_t at = 0; at < c.coded.size() && taken; at += piece) {
                taken = decoder->Take(std::string_view(c.coded).substr(at, piece), out);
            }
            // Cut-short bodies are still taken without error: being short is not damage, and only
            // Finished tells the two apart.
            EXPECT_TRUE(taken) << c.what << " in pieces of " << piece;
            EXPECT_EQ(decoder->Finished(), c.whole) << c.what << " in pieces of " << piece;
            if (c.whole) {
                EXPECT_EQ(out.size(), plain.size()) << c.what;
                // Compared with == rather than EXPECT_EQ, so a failure does not print 600000
                // bytes.
                EXPECT_TRUE(out == plain) << c.what;
            }
        }
    }
}

TEST(BodyDecoder, DamagedBytesAndUnknownCodingsAreNoBody) {
    std::string gzip = Coded(std::string(5000, 'a'), G_ZLIB_COMPRESSOR_FORMAT_GZIP);
    // A gzip body ends with a 4-byte CRC32 and then the 4-byte length, so this flips a byte of the
    // checksum.
    gzip[gzip.size() - 6] ^= 0x55;  // the trailer's checksum
    auto decoder = BodyDecoder::For({"gzip"});
    std::string out;
    // Passes if either Take refuses the bytes or the body never counts as finished.
    EXPECT_FALSE(decoder->Take(gzip, out) && decoder->Finished()) << "a checksum that does not match";
    EXPECT_FALSE(BodyDecoder::For({"gzip"})->Take("not gzip at all", out));
    // For gives no decoder for an unsupported coding or for a coding applied twice.
    for (const std::vector<std::string>& codings : {std::vector<std::string>{"br"}, {"gzip", "gzip"}, {"compress"}}) {
        EXPECT_FALSE(BodyDecoder::For(codings)) << codings.front();
    }
    // A decoder that was given no bytes at all.
    auto empty = BodyDecoder::For({"gzip"});
    EXPECT_FALSE(empty->Finished()) << "no bytes at all are no gzip body";
}

}  // namespace
