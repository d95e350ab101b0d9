#include "controls/slider.h"

#include <algorithm>

#include "engine/canvas.h"

namespace controls {

namespace {
constexpr engine::Color TRACK{0.1f, 0.1f, 0.12f, 0.55f};
constexpr engine::Color KNOB{1.0f, 1.0f, 1.0f, 0.85f};
constexpr double KNOB_SIZE = 18.0;
}  // namespace

Slider::Slider(std::string name, bool vertical) : engine::Control(std::move(name)), vertical_(vertical) {
  mouseFilter = engine::MouseFilter::Ignore;
}

void Slider::setPercent(double value) { percent_ = std::clamp(value, -1.0, 1.0); }

void Slider::draw(engine::Canvas& canvas) {
  engine::Vec2 s = size();
  double radius = std::min(s.x, s.y) * 0.5;
  canvas.drawRoundedRect({{0, 0}, s}, radius, TRACK);
  // The knob sits at the middle for 0 and at an end for +-1.
  double t = (percent_ + 1.0) * 0.5;
  engine::Vec2 c = vertical_ ? engine::Vec2{s.x * 0.5, t * s.y} : engine::Vec2{t * s.x, s.y * 0.5};
  canvas.drawCircle(c, KNOB_SIZE * 0.5, KNOB);
}

}  // namespace controls
