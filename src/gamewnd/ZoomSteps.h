#pragma once

#include "../platform/WebView.h"

// The page zoom's levels in percent, as the browsers step through them with Ctrl + plus and
// minus or Ctrl + wheel: the same list up and down, from 25 % to 500 %.
inline constexpr int kDefaultZoomPercent = 100;
inline constexpr int kSmallestZoomPercent = 25;
inline constexpr int kLargestZoomPercent = 500;

// The level one step on: the next level of the list above or below (from a level between two,
// the nearer one that way), the same at the ends; 100 % for Reset.
int NextZoomPercent(int percent, platform::ZoomChange change);

// The factor a page is drawn at: 33 and 67 % are a third and two thirds, as in the browsers.
double ZoomFactor(int percent);
