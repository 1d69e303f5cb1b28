/*
 * Steps a zoom percent through a sorted list of levels and turns a percent into the factor a page
 * is drawn at.
 */
#include "ZoomSteps.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 17> kSteps = {25, 33, 50, 67, 75, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300, 400, 500};

}  // namespace

int NextZoomPercent(int percent, platform::ZoomChange change) {
    switch (change) {
        case platform::ZoomChange::Reset: return kDefaultZoomPercent;
        case platform::ZoomChange::In: {
            // The first level strictly above the percent: In from 105 gives 110, and from 500 or
            // above the percent stays as it is.
            const auto above = std::upper_bound(kSteps.begin(), kSteps.end(), percent);
            return above != kSteps.end() ? *above : std::max(percent, kSteps.back());
        }
        case platform::ZoomChange::Out: {
            // The level just below the first one not under the percent: Out from 105 or from 110
            // gives 100, and from 25 or below the percent stays as it is.
            const auto atOrAbove = std::lower_bound(kSteps.begin(), kSteps.end(), percent);
            return atOrAbove != kSteps.begin() ? *std::prev(atOrAbove) : std::min(percent, kSteps.front());
        }
    }
    return percent;
}

double ZoomFactor(int percent) {
    if (percent == 33) {
        return 1.0 / 3.0;
    }
    if (percent == 67) {
        return 2.0 / 3.0;
    }
    return percent / 100.0;
}
