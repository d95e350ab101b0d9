// The picture tint with the parameters "hue", "sat" and "bri". All three at 0 leave a picture
// unchanged. Applied on the CPU to a cached copy of the picture, never per frame.
#pragma once

#include "engine/math.h"

namespace engine {

struct Tint {
  // Hue rotation in turns (0..1; 0.5 turns red into cyan). Values outside wrap around.
  double hue = 0.0;
  // Saturation change -1..1: -1 grey (by luminance), 0 unchanged, 1 twice as saturated.
  double sat = 0.0;
  // Brightness -1..1: negative darkens towards black by that fraction, positive lightens
  // towards white by that fraction.
  double bri = 0.0;

  bool isIdentity() const { return hue == 0.0 && sat == 0.0 && bri == 0.0; }
  bool operator==(const Tint&) const = default;
};

// Applies the tint to one colour (alpha untouched): hue rotation in HSV, then saturation
// around the luminance, then brightness; every channel clamped to 0..1.
Color applyTint(Color c, const Tint& tint);

}  // namespace engine
