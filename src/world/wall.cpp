#include "world/wall.h"

#include "engine/canvas.h"
#include "engine/static_body_2d.h"
#include "world/collision_layers.h"
#include "world/wall_geometry.h"
#include "world/wall_sep.h"

namespace world {
namespace {
// The dark edge shows this much on each side of the wall, px.
constexpr double EDGE_WIDTH = 2.0;
// The lit top runs along the middle, this fraction of the thickness.
constexpr double TOP_FRACTION = 0.35;
// Room around the line for the dark edges and a tall wall's drop shadow, px.
constexpr double BOUNDS_SLACK = 12.0;

engine::Color shade(engine::Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
engine::Color lighten(engine::Color c, float k) {
  return {c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a};
}
}  // namespace

Wall::Wall(std::string name) : Wall(std::move(name), DEFAULT_PADDING_PERC, false) {}

Wall::Wall(std::string name, int padding, bool tall) : engine::Line2D(std::move(name)), paddingPerc(padding), tall_(tall) {
  width = DEFAULT_THICKNESS;
  color = engine::Color::rgb(0x8a8d91);
  auto sep = std::make_unique<WallSep>();
  auto body = std::make_unique<engine::StaticBody2D>("staticBody");
  body->setCollisionLayer(layers::SCENERY_LAYER);
  body->setCollisionMask(layers::SCENERY_MASK);
  body_ = sep->add(std::move(body));
  sep_ = add(std::move(sep));
}

double Wall::halfThickness() const { return wallHalfThickness(width, paddingPerc); }

std::vector<engine::Vec2> Wall::worldPoints() const {
  std::vector<engine::Vec2> out;
  out.reserve(points.size());
  const engine::Transform2D g = globalTransform();
  for (const auto& p : points) out.push_back(g.apply(p));
  return out;
}

void Wall::ready() {
  if (started_) return;
  started_ = true;
  sep_->noImpactPenalty = noImpactPenalty;
  sep_->markImpactPenalty();
  applyImpactPenaltyGroup(*this);
  // The body follows its ancestors, so cancelling the wall's transform here puts it at the
  // world origin before the next step.
  sep_->setGlobalTransform({});
  // The body was made where the wall stood when it entered the tree; it goes to the origin now,
  // so its boxes, in world coordinates, lie where the wall is drawn.
  body_->teleport(engine::Transform2D{});
  for (const auto& box : wallBoxes(worldPoints(), halfThickness(), tall_)) body_->addShape(box);
}

std::optional<engine::Rect> Wall::drawBounds() const { return boundsOf(points, width + BOUNDS_SLACK); }

void Wall::draw(engine::Canvas& canvas) {
  if (points.size() < 2) return;
  const engine::Color base = color * selfModulate;
  canvas.drawPolyline(points, shade(base, 0.45f), width + 2.0 * EDGE_WIDTH, closed);
  canvas.drawPolyline(points, base, width, closed);
  canvas.drawPolyline(points, lighten(base, 0.25f), width * TOP_FRACTION, closed);
}

}  // namespace world
