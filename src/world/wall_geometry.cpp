/*
 * Computes collision shapes and shadow outlines from plain numbers, without touching a node or a
 * body. Results are in the frame of the points passed in; walls pass world points, since their
 * body lies at the world origin. The loops start at index 1, so an empty list or a single point
 * gives no shapes.
 */
#include "world/wall_geometry.h"

#include <cmath>

namespace world {
namespace {
// The tall wall's shadow reaches this fraction of h to each side of the line.
constexpr double OCCLUDER_SPREAD = 0.666;
}  // namespace

double wallHalfThickness(double thickness, int paddingPerc) { return thickness * paddingPerc / 100.0; }

std::vector<engine::CollisionShape> wallBoxes(const std::vector<engine::Vec2>& points, double h, bool tall) {
  std::vector<engine::CollisionShape> out;
  for (size_t i = 1; i < points.size(); ++i) {
    const engine::Vec2 p = points[i];
    const engine::Vec2 q = points[i - 1];
    // Points 51.7 px apart give l = 51. With h = 8 the box is 67 x 16; a tall wall with h = 6
    // halves 51 to 25 and gets 62 x 12.
    const double l = std::trunc((p - q).length());
    const double halfLength = tall ? std::floor(l / 2.0) : l / 2.0;
    // Boxes need a size: a doubled point with no padding gives nothing to hit.
    const engine::Vec2 size{2.0 * (halfLength + h), 2.0 * h};
    if (size.x <= 0.0 || size.y <= 0.0) continue;
    out.push_back(engine::CollisionShape::box(size, (p + q) * 0.5, (q - p).angle()));
  }
  return out;
}

std::vector<engine::Vec2> tallWallOccluder(engine::Vec2 p, engine::Vec2 q, double h) {
  const engine::Vec2 d{0.0, OCCLUDER_SPREAD * h};
  return {p + d, p - d, q - d, q + d};
}

std::vector<engine::CollisionShape> lineSegments(const std::vector<engine::Vec2>& points) {
  std::vector<engine::CollisionShape> out;
  for (size_t i = 1; i < points.size(); ++i) out.push_back(engine::CollisionShape::segment(points[i], points[i - 1]));
  return out;
}

std::vector<engine::CollisionShape> outlineSegments(const std::vector<engine::Vec2>& points) {
  std::vector<engine::CollisionShape> out = lineSegments(points);
  // Two points give the same segment twice, once in each direction.
  if (points.size() >= 2) out.push_back(engine::CollisionShape::segment(points.front(), points.back()));
  return out;
}

// A 400 x 300 picture with margins 80 and -1 gets a 320 x 220 box centred at (200, 150).
engine::CollisionShape buildingBox(engine::Vec2 pictureSize, int marginH, int marginV) {
  if (marginV == -1) marginV = marginH;
  const engine::Vec2 size{pictureSize.x - marginH, pictureSize.y - marginV};
  return engine::CollisionShape::box(size, pictureSize * 0.5);
}

}  // namespace world
