/*
 * Draws a building as shadow, fill and darker edge, in that order so each covers the one before,
 * and gives its static body the outline as segments at start.
 */
#include "world/poly_building.h"

#include "engine/canvas.h"
#include "engine/static_body_2d.h"
#include "world/collision_layers.h"
#include "world/wall_geometry.h"

namespace world {
namespace {
const engine::Vec2 SHADOW_OFFSET{8.0, 10.0};
const engine::Color SHADOW{0.0f, 0.0f, 0.0f, 0.3f};
constexpr double EDGE_WIDTH = 4.0;
}  // namespace

PolyBuilding::PolyBuilding(std::string name) : engine::Polygon2D(std::move(name)) {
  color = engine::Color::rgb(0x5d6066);
  auto body = std::make_unique<engine::StaticBody2D>("staticBody");
  body->setCollisionLayer(layers::SCENERY_LAYER);
  body->setCollisionMask(layers::SCENERY_MASK);
  body_ = add(std::move(body));
}

void PolyBuilding::ready() {
  // After changing the points, set the flag again before the next start, or the old segments stay.
  if (!updateCollision) return;
  body_->clearShapes();
  for (const auto& s : outlineSegments(points)) body_->addShape(s);
  updateCollision = false;
}

std::optional<engine::Rect> PolyBuilding::drawBounds() const {
  // The edge line and the drop shadow reach past the outline.
  auto b = boundsOf(points, EDGE_WIDTH + std::max(SHADOW_OFFSET.x, SHADOW_OFFSET.y));
  // boundsOf measures the bare points, while draw shifts everything by offset, so the box has to
  // move too.
  if (b) b->position += offset;
  return b;
}

void PolyBuilding::draw(engine::Canvas& canvas) {
  if (points.size() < 3) return;
  std::vector<engine::Vec2> shadow(points);
  for (auto& p : shadow) p += SHADOW_OFFSET + offset;
  canvas.drawPolygon(shadow, SHADOW);
  engine::Polygon2D::draw(canvas);
  const engine::Color c = color * selfModulate;
  std::vector<engine::Vec2> edge(points);
  // Shifted on a copy, since points also feed the collision outline.
  for (auto& p : edge) p += offset;
  canvas.drawPolyline(edge, engine::Color{c.r * 0.55f, c.g * 0.55f, c.b * 0.55f, c.a}, EDGE_WIDTH, true);
}

}  // namespace world
