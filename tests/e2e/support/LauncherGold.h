#pragma once

#include "ScreenImage.h"

namespace e2e {

// The launcher's gold, as the sign-in page's buttons and the loading indication's ring and
// text show it: a loose test, since each is shaded and smoothed its own way.
inline bool IsLauncherGold(const Rgb& color) { return color.r > 170 && color.g > 120 && color.b < 130; }

}  // namespace e2e
