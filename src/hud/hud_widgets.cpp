#include "hud/hud_widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/canvas.h"

namespace hud {

namespace {
constexpr engine::Color BAR_BACK{0.05f, 0.06f, 0.08f, 0.7f};
constexpr engine::Color BAR_FILL{1.0f, 0.78f, 0.25f, 1.0f};
constexpr engine::Color DOT{0.95f, 0.3f, 0.28f, 1.0f};
constexpr engine::Color DOT_EMPTY{1, 1, 1, 0.15f};
// The smallest dot, and the gap between dots as a part of a dot.
constexpr double MIN_DOT = 8.0;
constexpr double GAP_PART = 0.45;

}  // namespace

ScoreBar::ScoreBar() : engine::Control("scoreBar") { mouseFilter = engine::MouseFilter::Ignore; }

void ScoreBar::draw(engine::Canvas& canvas) {
  engine::Vec2 s = size();
  double r = s.y * 0.5;
  canvas.drawRoundedRect({{0, 0}, s}, r, BAR_BACK);
  double v = std::clamp(value, 0.0, 1.0);
  if (v > 0) canvas.drawRoundedRect({{2, 2}, {(s.x - 4) * v, s.y - 4}}, r - 2, BAR_FILL);
}

LifeDots::LifeDots() : engine::Control("numLifesContainer"), opacity_(DOTS, 1.0) {
  mouseFilter = engine::MouseFilter::Ignore;
}

void LifeDots::setLives(int num) {
  // Counting from the last dot backwards: dot at reverse position i shows when i < num.
  for (int i = 0; i < DOTS; ++i) {
    int reverse = DOTS - 1 - i;
    opacity_[static_cast<size_t>(i)] = reverse < num ? 1.0 : 0.0;
  }
}

engine::Vec2 LifeDots::contentMinSize() const { return {DOTS * MIN_DOT + (DOTS - 1) * MIN_DOT * GAP_PART, MIN_DOT}; }

void LifeDots::draw(engine::Canvas& canvas) {
  // The dots take the grid's height, narrower when the grid is short of width; they stand at
  // its right end.
  const engine::Vec2 s = size();
  const double dot = std::max(MIN_DOT, std::min(s.y, s.x / (DOTS + (DOTS - 1) * GAP_PART)));
  const double step = dot * (1 + GAP_PART);
  const double start = s.x - (DOTS * dot + (DOTS - 1) * dot * GAP_PART);
  for (int i = 0; i < DOTS; ++i) {
    engine::Vec2 c{start + i * step + dot / 2, s.y / 2};
    canvas.drawCircle(c, dot / 2, DOT_EMPTY);
    if (opacity_[static_cast<size_t>(i)] > 0) canvas.drawCircle(c, dot / 2 - std::max(1.0, dot * 0.1), DOT);
  }
}

ParkingArrow::ParkingArrow() : engine::Control("direction") {
  mouseFilter = engine::MouseFilter::Ignore;
  setAnchors(0, 0, 1, 1);
}

void ParkingArrow::step(double dt, double ms) {
  if (on && factor < 1) factor = std::min(1.0, factor + dt);
  if (!on && factor > 0) factor = std::max(0.0, factor - dt);
  setOpacity(std::clamp(factor * (0.8 + 0.4 * std::sin(ms * 0.007)), 0.0, 1.0));
}

void ParkingArrow::draw(engine::Canvas& canvas) {
  if (factor <= 0) return;
  // Drawn pointing down the screen at angle 0; 185 units long at scale 1.
  const double c = std::cos(angle), sn = std::sin(angle);
  auto at_ = [&](double x, double y) {
    x *= arrowScale;
    y *= arrowScale;
    return engine::Vec2{at.x + x * c - y * sn, at.y + x * sn + y * c};
  };
  const engine::Vec2 points[] = {at_(0, 150),  at_(-110, 10), at_(110, 10),   at_(-45, 12),
                                 at_(45, 12),  at_(45, -150), at_(-45, -150)};
  const int triangles[] = {0, 1, 2, 3, 4, 5, 3, 5, 6};
  const engine::Color fill{1.0f, 0.78f, 0.25f, 0.95f};
  canvas.drawTriangles(points, triangles, fill);
}

}  // namespace hud
