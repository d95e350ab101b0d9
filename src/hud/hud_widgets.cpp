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
constexpr double DOT_SIZE = 18.0;
constexpr double DOT_GAP = 8.0;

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

engine::Vec2 LifeDots::contentMinSize() const { return {DOTS * DOT_SIZE + (DOTS - 1) * DOT_GAP, DOT_SIZE}; }

void LifeDots::draw(engine::Canvas& canvas) {
  engine::Vec2 s = size();
  double start = s.x - contentMinSize().x;
  for (int i = 0; i < DOTS; ++i) {
    engine::Vec2 c{start + i * (DOT_SIZE + DOT_GAP) + DOT_SIZE / 2, s.y / 2};
    canvas.drawCircle(c, DOT_SIZE / 2, DOT_EMPTY);
    if (opacity_[static_cast<size_t>(i)] > 0) canvas.drawCircle(c, DOT_SIZE / 2 - 2, DOT);
  }
}

}  // namespace hud
