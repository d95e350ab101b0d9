/*
 * Recolours a single colour in double precision and narrows back to float at the end. Hue and
 * saturation are skipped when their parameter is 0, while shade runs on every call, so channels
 * are clamped even then.
 */
#include "engine/tint.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
// Rec. 601 luma weights: the grey a desaturated colour falls to.
constexpr double LUMA_R = 0.299, LUMA_G = 0.587, LUMA_B = 0.114;

// Goes to HSV and back with s and v kept: red (1, 0, 0) turned by 0.5 gives h 0.5, sector 3 and f
// 0, hence (0, 1, 1).
void rotateHue(double& r, double& g, double& b, double turns) {
  double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  double delta = mx - mn;
  if (delta <= 0.0) return;  // grey has no hue
  double h;
  if (mx == r) h = std::fmod((g - b) / delta, 6.0);
  else if (mx == g) h = (b - r) / delta + 2.0;
  else h = (r - g) / delta + 4.0;
  h = h / 6.0 + turns;
  h -= std::floor(h);
  double s = delta / mx, v = mx;
  double hh = h * 6.0;
  // Rounding can leave h at exactly 1.0, so hh is 6; the remainder folds that back to sector 0.
  int sector = static_cast<int>(std::floor(hh)) % 6;
  double f = hh - std::floor(hh);
  double p = v * (1.0 - s), q = v * (1.0 - s * f), t = v * (1.0 - s * (1.0 - f));
  switch (sector) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
  }
}
}  // namespace

Color applyTint(Color c, const Tint& tint) {
  double r = c.r, g = c.g, b = c.b;
  if (tint.hue != 0.0) rotateHue(r, g, b, tint.hue);
  if (tint.sat != 0.0) {
    double luma = LUMA_R * r + LUMA_G * g + LUMA_B * b;
    double k = 1.0 + std::clamp(tint.sat, -1.0, 1.0);
    r = luma + (r - luma) * k;
    g = luma + (g - luma) * k;
    b = luma + (b - luma) * k;
  }
  double bri = std::clamp(tint.bri, -1.0, 1.0);
  auto shade = [bri](double v) {
    v = std::clamp(v, 0.0, 1.0);
    return bri >= 0.0 ? v + (1.0 - v) * bri : v * (1.0 + bri);
  };
  return {static_cast<float>(shade(r)), static_cast<float>(shade(g)), static_cast<float>(shade(b)), c.a};
}

}  // namespace engine
