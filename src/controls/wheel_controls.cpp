#include "controls/wheel_controls.h"

#include <algorithm>

#include "engine/canvas.h"

namespace controls {

WheelControls::WheelControls() : engine::Control("WheelControls") { mouseFilter = engine::MouseFilter::Ignore; }

void WheelControls::draw(engine::Canvas& canvas) {
  engine::Vec2 s = size();
  engine::Vec2 c = s * 0.5;
  double r = std::min(s.x, s.y) * 0.5;
  canvas.drawCircle(c, r, {0.1f, 0.1f, 0.12f, 0.6f}, false, r * 0.18);
  canvas.drawLine(c, c + engine::Vec2::fromAngle(rotator - engine::PI / 2) * r, {1, 1, 1, 0.8f}, r * 0.12);
}

}  // namespace controls
