#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// How much of a page's notification picture the client takes, and the size the desktop gets
// it at: desktops draw it at 48 to 128 pixels, so nothing larger is worth the bytes.
struct NotificationIconLimits {
    // Read no further: a picture whose file is larger is dropped.
    static constexpr std::size_t kMostBytes = 1u << 20;
    // Decode no picture of more pixels (a few kilobytes can declare a gigabyte of them).
    static constexpr std::int64_t kMostPixels = 2048 * 2048;
    // The desktop gets the picture inside a square of this side.
    static constexpr int kSide = 128;
};

struct IconSize {
    int width = 0;
    int height = 0;
    bool operator==(const IconSize&) const = default;
};

// The size a picture of width x height is decoded at for the desktop: inside the square, its
// proportions kept, never enlarged, no side under one pixel. Nothing for a picture without
// pixels or with more than the limit.
std::optional<IconSize> NotificationIconSize(int width, int height);

}  // namespace platform
