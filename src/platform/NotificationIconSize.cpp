/*
 * Works out the size a notification picture is decoded at from its declared width and height.
 */
#include "NotificationIconSize.h"

#include <algorithm>

namespace platform {

std::optional<IconSize> NotificationIconSize(int width, int height) {
    // The product is taken in 64 bits, so large declared sizes cannot overflow before the limit
    // check.
    if (width <= 0 || height <= 0 ||
        static_cast<std::int64_t>(width) * height > NotificationIconLimits::kMostPixels) {
        return std::nullopt;
    }
    const int side = NotificationIconLimits::kSide;
    if (width <= side && height <= side) {
        return IconSize{width, height};
    }
    // The longer side becomes the square's; the shorter keeps the proportion, rounded.
    if (width >= height) {
        // Rounds to nearest by adding half the divisor: 1000 x 300 gives (38400 + 500) / 1000 =
        // 38, and 10000 x 10 gives 0, raised to 1.
        const auto scaled = (static_cast<std::int64_t>(height) * side + width / 2) / width;
        return IconSize{side, static_cast<int>(std::max<std::int64_t>(scaled, 1))};
    }
    const auto scaled = (static_cast<std::int64_t>(width) * side + height / 2) / height;
    return IconSize{static_cast<int>(std::max<std::int64_t>(scaled, 1)), side};
}

}  // namespace platform
