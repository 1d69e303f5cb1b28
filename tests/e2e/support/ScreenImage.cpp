/*
 * Turns a screenshot file into 8-bit RGB in memory by running ImageMagick's convert to write a
 * binary PPM, then parses its header and keeps the samples row by row, three bytes a pixel. Pixel
 * is the one bounds-checked way in, and Average, DistinctColors and CountMatching walk a rectangle
 * through it, so any part of a rectangle outside the image throws std::out_of_range.
 */
#include "ScreenImage.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>

#include "ChildProcess.h"

namespace e2e {

namespace {

// /usr/local/bin may hold a stand-in named convert; ImageMagick's lives in /usr/bin.
constexpr const char* kConvert = "/usr/bin/convert";

// Reads one whitespace-separated number of a binary PPM header.
int HeaderNumber(const std::string& data, size_t& at) {
    // Comments from # to the line's end count as whitespace; for "P6\n640 480\n255\n" read from
    // offset 2, three calls give 640, 480 and 255.
    while (at < data.size()) {
        if (data[at] == '#') {
            while (at < data.size() && data[at] != '\n') ++at;
        } else if (std::isspace(static_cast<unsigned char>(data[at]))) {
            ++at;
        } else {
            break;
        }
    }
    size_t end = at;
    while (end < data.size() && data[end] >= '0' && data[end] <= '9') ++end;
    if (end == at) throw std::runtime_error("bad image header");
    const int value = std::atoi(data.substr(at, end - at).c_str());
    at = end;
    return value;
}

}  // namespace

// (10,20,30) and (12,18,35) with tolerance 5 differ by 2, 2 and 5, so they are near.
bool Rgb::Near(const Rgb& other, int tolerance) const {
    return std::abs(r - other.r) <= tolerance && std::abs(g - other.g) <= tolerance &&
           std::abs(b - other.b) <= tolerance;
}

std::string Rgb::Hex() const {
    // Seven characters and the terminating null fit exactly.
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%02x%02x%02x", r, g, b);
    return text.data();
}

ScreenImage ScreenImage::Load(const std::filesystem::path& file) {
    const CommandResult converted =
        ChildProcess::Run({kConvert, file.string(), "-depth", "8", "ppm:-"}, IsolatedEnvironment(),
                          std::chrono::seconds(30));
    if (!converted.Ok()) throw std::runtime_error("convert cannot read " + file.string());
    const std::string& data = converted.output;
    // P6 marks the binary RGB form of PPM.
    if (data.size() < 2 || data[0] != 'P' || data[1] != '6') throw std::runtime_error("convert gave no PPM");
    size_t at = 2;
    ScreenImage image;
    image.m_width = HeaderNumber(data, at);
    image.m_height = HeaderNumber(data, at);
    const int maxValue = HeaderNumber(data, at);
    ++at;  // the single whitespace before the samples
    // A 640 by 480 image needs 921600 sample bytes; a maximum other than 255 would mean samples
    // wider than a byte.
    const size_t bytes = static_cast<size_t>(image.m_width) * static_cast<size_t>(image.m_height) * 3;
    if (maxValue != 255 || data.size() < at + bytes) throw std::runtime_error("unexpected PPM layout");
    image.m_rgb.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                       data.begin() + static_cast<std::ptrdiff_t>(at + bytes));
    return image;
}

Rgb ScreenImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        throw std::out_of_range("pixel " + std::to_string(x) + "," + std::to_string(y) + " outside the image");
    }
    // Rows follow each other: pixel (2,1) of a 640-wide image starts at (640+2)*3 = 1926.
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 3;
    return {m_rgb[offset], m_rgb[offset + 1], m_rgb[offset + 2]};
}

Rgb ScreenImage::Average(const PixelRect& rect) const {
    unsigned long long sum[3] = {0, 0, 0};
    unsigned long long count = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const Rgb p = Pixel(x, y);
            sum[0] += p.r;
            sum[1] += p.g;
            sum[2] += p.b;
            ++count;
        }
    }
    // An empty rectangle gives black rather than dividing by zero; otherwise each channel's mean
    // is rounded down.
    if (count == 0) return {};
    return {static_cast<std::uint8_t>(sum[0] / count), static_cast<std::uint8_t>(sum[1] / count),
            static_cast<std::uint8_t>(sum[2] / count)};
}

std::size_t ScreenImage::DistinctColors(const PixelRect& rect) const {
    std::set<std::uint32_t> colors;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const Rgb p = Pixel(x, y);
            // Each colour is packed as 0xRRGGBB, so equal colours count once; an empty rectangle
            // gives 0.
            colors.insert((std::uint32_t{p.r} << 16) | (std::uint32_t{p.g} << 8) | p.b);
        }
    }
    return colors.size();
}

int ScreenImage::CountMatching(const PixelRect& rect, const std::function<bool(const Rgb&)>& matches) const {
    int count = 0;
    for (int y = rect.y; y < rect.y + rect.height; ++y) {
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            count += matches(Pixel(x, y)) ? 1 : 0;
        }
    }
    return count;
}

}  // namespace e2e
