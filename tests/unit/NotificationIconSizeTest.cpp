#include <gtest/gtest.h>

#include <climits>

#include "platform/NotificationIconSize.h"

using platform::IconSize;
using platform::NotificationIconSize;

TEST(NotificationIconSize, FitsTheSquareKeepsTheProportionAndRefusesWhatIsTooManyPixels) {
    struct Case {
        int width;
        int height;
        std::optional<IconSize> expected;
    };
    const Case cases[] = {
        {64, 64, IconSize{64, 64}},          // small enough: never enlarged
        {128, 128, IconSize{128, 128}},
        {256, 128, IconSize{128, 64}},
        {100, 400, IconSize{32, 128}},
        {300, 200, IconSize{128, 85}},
        {300, 203, IconSize{128, 87}},       // 86.6: rounded, not cut
        {203, 300, IconSize{87, 128}},       // the same standing up
        {256, 129, IconSize{128, 65}},       // 64.5: half rounds up
        {129, 128, IconSize{128, 127}},      // one past the square
        {2, 255, IconSize{1, 128}},          // 1.004
        {2048, 2048, IconSize{128, 128}},    // the most pixels decoded
        {4000, 1, IconSize{128, 1}},         // a side never shrinks to nothing
        {2049, 2048, std::nullopt},
        {16384, 16384, std::nullopt},
        {INT_MAX, INT_MAX, std::nullopt},    // no overflow into a small product
        {0, 10, std::nullopt},
        {10, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotificationIconSize(c.width, c.height), c.expected) << c.width << " x " << c.height;
    }
}
