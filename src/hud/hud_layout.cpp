/*
 * Turns the screen's width / height ratio into widget sizes, offsets and font sizes, and two level
 * points into an arrow near the screen's edge. Nothing is kept between calls. A ratio of exactly 1
 * counts as landscape.
 */
#include "hud/hud_layout.h"

#include <algorithm>
#include <cmath>

namespace hud {

namespace {
bool portrait(double ratio) { return ratio < 1.0; }
constexpr double PI = 3.14159265358979323846;
}  // namespace

engine::Vec2 clusterSize(double ratio, const ClusterRule& rule) {
  return portrait(ratio) ? rule.sizePortrait : rule.sizeLandscape;
}

Offsets clusterOffsets(double ratio, const ClusterRule& rule) {
  const engine::Vec2 size = clusterSize(ratio, rule);
  const double left = -size.x;
  return {left, 0, left * 0.05, size.y};
}

Offsets starRowOffsets(double ratio) {
  if (portrait(ratio)) return {-180, 0, -20, 65};
  return {-50, 0, 50, 45};
}

engine::Vec2 goalSize(double ratio) { return portrait(ratio) ? engine::Vec2{370, 150} : engine::Vec2{170, 75}; }

SideButton sideButton(double ratio, bool goalIsVisible, double vShift, double extraShift) {
  if (portrait(ratio)) return {45 + vShift + (goalIsVisible ? 220 : 0) + extraShift, 100};
  return {15 + vShift + (goalIsVisible ? 110 : 0) + extraShift, 65};
}

double fittedLabelFontSize(double ratio, double portraitSize, double landscapeSize) {
  if (ratio >= 1.0) return landscapeSize;
  // With the default 80, a ratio of 0.75 gives 64; 0.61 itself still gives 80.
  if (ratio > 0.61) return portraitSize * 0.8;
  return portraitSize;
}

double clockTopMargin(double ratio) { return portrait(ratio) ? -80 : -30; }

double fittedButtonFontSize(double ratio, double portraitSize, double landscapeSize) {
  return portrait(ratio) ? portraitSize : landscapeSize;
}

ArrowPlacement parkingArrow(engine::Vec2 truck, engine::Vec2 bay, double rigRotation, double truckRotation,
                            engine::Vec2 screen) {
  ArrowPlacement a;
  const engine::Vec2 d = truck - bay;
  const double w = screen.x, h = screen.y;
  a.rotation = std::atan2(d.y, d.x) - rigRotation - truckRotation;
  const double r = (w + h) / 2;
  // The quarter turn matches a picture that points down at 0. r is at least half the diagonal, so
  // the clamp below pulls the point inward: 1000 x 600 at rotation 0 gives y = 300 + 800, clamped
  // to 540.8.
  double x = w / 2 + std::cos(a.rotation + PI / 2) * r;
  double y = h / 2 + std::sin(a.rotation + PI / 2) * r;
  a.scale = (w + h) / 5000;
  const double margin = a.scale * 185;
  // The max keeps the upper bound from falling below the lower on a very thin screen, which
  // std::clamp forbids.
  a.position = {std::clamp(x, margin, std::max(margin, w - margin)), std::clamp(y, margin, std::max(margin, h - margin))};
  a.on = std::hypot(d.x, d.y) > ARROW_DISTANCE;
  return a;
}

}  // namespace hud
