#include "BodyDecoder.h"

#include <array>

namespace platform::gtk {

namespace {

// "deflate" is a zlib stream by the standard, raw deflate from some servers: a zlib stream
// starts with a method byte of 8 and a check that makes the first two bytes a multiple of 31.
bool ZlibHeader(unsigned char first, unsigned char second) {
    return (first & 0x0f) == 8 && ((first << 8) | second) % 31 == 0;
}

}  // namespace

std::optional<BodyDecoder> BodyDecoder::For(const std::vector<std::string>& codings) {
    if (codings.empty() || codings == std::vector<std::string>{"identity"}) {
        return BodyDecoder(Coding::None);
    }
    if (codings.size() != 1) {
        return std::nullopt;
    }
    if (codings.front() == "gzip" || codings.front() == "x-gzip") {
        BodyDecoder decoder(Coding::Gzip);
        decoder.m_converter = AdoptObject(G_CONVERTER(g_zlib_decompressor_new(G_ZLIB_COMPRESSOR_FORMAT_GZIP)));
        return decoder;
    }
    if (codings.front() == "deflate") {
        return BodyDecoder(Coding::Deflate);
    }
    return std::nullopt;
}

bool BodyDecoder::Take(std::string_view coded, std::string& plain) {
    if (m_coding == Coding::None) {
        plain.append(coded);
        return true;
    }
    if (!m_converter) {
        m_start.append(coded);
        if (m_start.size() < 2) {
            return true;
        }
        const auto format = ZlibHeader(static_cast<unsigned char>(m_start[0]), static_cast<unsigned char>(m_start[1]))
                                ? G_ZLIB_COMPRESSOR_FORMAT_ZLIB
                                : G_ZLIB_COMPRESSOR_FORMAT_RAW;
        m_converter = AdoptObject(G_CONVERTER(g_zlib_decompressor_new(format)));
        const std::string start = std::move(m_start);
        m_start.clear();
        return Convert(start, G_CONVERTER_NO_FLAGS, plain);
    }
    return Convert(coded, G_CONVERTER_NO_FLAGS, plain);
}

bool BodyDecoder::Finished() {
    if (m_coding == Coding::None || m_ended) {
        return true;
    }
    if (!m_converter) {
        return false;  // not even the start of a deflate stream
    }
    std::string rest;
    return Convert({}, G_CONVERTER_INPUT_AT_END, rest) && m_ended;
}

bool BodyDecoder::Convert(std::string_view coded, GConverterFlags flags, std::string& plain) {
    // What the converter left untaken last time goes first.
    std::string input = std::move(m_pending) + std::string(coded);
    m_pending.clear();
    std::string_view left = input;
    std::array<char, 64 * 1024> out{};
    while (!m_ended) {
        gsize read = 0;
        gsize written = 0;
        GError* rawError = nullptr;
        const GConverterResult result = g_converter_convert(m_converter.get(), left.data(), left.size(), out.data(),
                                                            out.size(), flags, &read, &written, &rawError);
        const GErrorPtr error(rawError);
        if (result == G_CONVERTER_ERROR) {
            // More coded bytes are wanted before anything more comes out: not an error yet; at
            // the body's end, a coding cut short.
            if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_PARTIAL_INPUT) && (flags & G_CONVERTER_INPUT_AT_END) == 0) {
                m_pending = std::string(left);
                return true;
            }
            return false;
        }
        plain.append(out.data(), written);
        left.remove_prefix(read);
        m_ended = result == G_CONVERTER_FINISHED;
        if (left.empty() && written == 0) {
            return true;
        }
    }
    return true;  // bytes past the coding's end are not the body's
}

}  // namespace platform::gtk
