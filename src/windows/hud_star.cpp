/*
 * Builds a ten-point outline around the control's centre and fills it twice, first a dark copy two
 * units larger, so that the bright star on top keeps a thin rim.
 */
#include "windows/hud_star.h"

#include <algorithm>
#include <vector>

#include "engine/canvas.h"

namespace windows {

namespace {
constexpr engine::Color STAR{1.0f, 0.82f, 0.2f, 1.0f};
constexpr engine::Color STAR_EDGE{0.45f, 0.3f, 0.05f, 1.0f};
// Inner points of the star, as a fraction of the outer radius.
constexpr double INNER = 0.45;

// Even steps take the outer radius and odd steps the inner one, 36 degrees apart; starting at -90
// degrees puts the first tip straight up.
std::vector<engine::Vec2> starPoints(engine::Vec2 c, double outer) {
  std::vector<engine::Vec2> pts;
  for (int i = 0; i < 10; ++i) {
    double r = i % 2 == 0 ? outer : outer * INNER;
    double a = -engine::PI / 2 + i * engine::PI / 5;
    pts.push_back(c + engine::Vec2::fromAngle(a) * r);
  }
  return pts;
}
}  // namespace

HudStar::HudStar(std::string name) : engine::Control(std::move(name)) { mouseFilter = engine::MouseFilter::Ignore; }

engine::Vec2 HudStar::contentMinSize() const { return {minSide, minSide}; }

void HudStar::draw(engine::Canvas& canvas) {
  engine::Vec2 c = size() * 0.5;
  double outer = std::min(size().x, size().y) * 0.5 * texScale;
  canvas.drawPolygon(starPoints(c, outer + 2), STAR_EDGE);
  canvas.drawPolygon(starPoints(c, outer), STAR);
}

}  // namespace windows
