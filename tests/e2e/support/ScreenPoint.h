#pragma once

namespace e2e {

// A pixel on the screen, in the root window's coordinates.
struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

}  // namespace e2e
