// Interface units: the screen is the base size 1024 x 768 stretched to keep its aspect and
// widened to fill the window, so a wide window is 768 units tall and a tall one 1024 wide.
#pragma once

#include <algorithm>

#include "engine/math.h"

namespace engine {

// The base size the interface is designed for, in interface units.
constexpr Vec2 INTERFACE_BASE_SIZE{1024.0, 768.0};

// Screen pixels per interface unit (1 for a 1024 x 768 window).
inline double interfaceScale(Vec2 screenPixels) {
  if (screenPixels.x <= 0 || screenPixels.y <= 0) return 1.0;
  return std::min(screenPixels.x / INTERFACE_BASE_SIZE.x, screenPixels.y / INTERFACE_BASE_SIZE.y);
}

// The whole screen in interface units: 1365.3 x 768 for 1280 x 720, 1024 x 1820.4 for 720 x 1280.
inline Vec2 interfaceSize(Vec2 screenPixels) { return screenPixels / interfaceScale(screenPixels); }

// Width divided by height; below 1 is portrait.
inline double screenRatio(Vec2 size) { return size.y > 0 ? size.x / size.y : 1.0; }

}  // namespace engine
