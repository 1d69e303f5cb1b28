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
        {300, 200, IconSize{128, 85}},       // rounded, not cut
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
