/*
 * Sets up a solid rigid body and draws it from its outline: a shadow first, then either a texture
 * or a flat fill with a dark edge and, for round props, two discs.
 */
#include "world/prop_body.h"

#include <algorithm>

#include "engine/canvas.h"
#include "engine/triangulate.h"
#include "world/collision_layers.h"

namespace world {
namespace {
constexpr double EDGE_WIDTH = 2.0;
const engine::Color SHADOW{0.0f, 0.0f, 0.0f, 0.3f};
const engine::Vec2 SHADOW_OFFSET{3.0, 4.0};
}  // namespace

PropBody::PropBody(std::string name) : engine::RigidBody2D(std::move(name)) {
  setCollisionLayer(layers::PROP_LAYER);
  setCollisionMask(layers::PROP_MASK);
  setMass(DEFAULT_MASS);
}

void PropBody::draw(engine::Canvas& canvas) {
  if (outline.size() < 3) return;
  // Triangulates only when the outline differs from the one last used, so a still shape costs a
  // comparison per draw.
  if (outline != cachedFor_) {
    cachedFor_ = outline;
    indices_ = engine::triangulatePolygon(outline);
  }
  std::vector<engine::Vec2> shadow(outline);
  for (auto& p : shadow) p += SHADOW_OFFSET;
  // The shadow is the outline moved as a whole, so the same triangle indices fit it.
  canvas.drawTriangles(shadow, indices_, SHADOW);
  if (texture) {
    engine::Vec2 lo = outline.front(), hi = outline.front();
    for (const auto& p : outline) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The texture fills the outline's bounding box and replaces fill, edge and discs.
    canvas.drawTexture(texture, {lo, hi - lo}, selfModulate);
    return;
  }
  const engine::Color c = color * selfModulate;
  canvas.drawTriangles(outline, indices_, c);
  canvas.drawPolyline(outline, engine::Color{c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a}, EDGE_WIDTH, true);
  if (round) {
    engine::Vec2 centre{};
    for (const auto& p : outline) centre += p;
    centre = centre / static_cast<double>(outline.size());
    // The first point's distance from the average of the points serves as the radius, which suits
    // evenly spaced outlines.
    const double r = (outline.front() - centre).length();
    canvas.drawCircle(centre, r * 0.55, engine::Color{0.96f, 0.96f, 0.94f, c.a});
    canvas.drawCircle(centre, r * 0.25, c);
  }
}

}  // namespace world
