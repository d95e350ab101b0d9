#include "world/curb.h"

#include "engine/area_2d.h"
#include "engine/canvas.h"
#include "world/collision_layers.h"
#include "world/rig_hooks.h"
#include "world/wall_geometry.h"

namespace world {
namespace {

const engine::Color KERB_RED = engine::Color::rgb(0xc8342c);
const engine::Color KERB_EDGE = engine::Color::rgb(0x24262a);
// The dark edge shows this much on each side of the blocks, px.
constexpr double EDGE_WIDTH = 1.5;

}  // namespace

Curb::Curb(std::string name) : engine::Line2D(std::move(name)) {
  width = DEFAULT_THICKNESS;
  color = engine::Color::rgb(0xd0d0d0);
  auto a = std::make_unique<engine::Area2D>("area");
  a->setCollisionLayer(layers::CURB_LAYER);
  a->setCollisionMask(layers::CURB_MASK);
  area_ = add(std::move(a));
}

void Curb::ready() {
  applyImpactPenaltyGroup(*this);
  if (!area_) return;
  if (noImpactPenalty) {
    // Decoration only: without its area the kerb can never report.
    std::unique_ptr<engine::Node> gone = removeChild(area_);
    area_ = nullptr;
    return;
  }
  for (const auto& s : lineSegments(points)) area_->addShape(s);
  area_->areaEntered.connect([this](engine::Node* other) { onAreaEntered(other); }, engine::CONNECT_DEFAULT, this);
}

void Curb::onAreaEntered(engine::Node* other) {
  if (!other || !area_) return;
  // Every rig part above the detector hears it: the tractor, or a trailer that hands it on.
  for (engine::Node* n = other->parent(); n; n = n->parent()) {
    auto* part = dynamic_cast<RigHooks*>(n);
    if (!part) continue;
    part->hit_curb(area_);
    hit.emit(n);
  }
}

std::optional<engine::Rect> Curb::drawBounds() const { return boundsOf(points, width + 2.0 * EDGE_WIDTH); }

void Curb::draw(engine::Canvas& canvas) {
  if (points.size() < 2) return;
  const engine::Color light = color * selfModulate;
  const engine::Color red = KERB_RED * selfModulate;
  canvas.drawPolyline(points, KERB_EDGE * selfModulate, width + 2.0 * EDGE_WIDTH, closed);
  canvas.drawPolyline(points, light, width, closed);
  // Red blocks every other block length; the phase runs on across corners.
  double along = 0.0;
  for (size_t i = 1; i < points.size(); ++i) {
    const engine::Vec2 a = points[i - 1];
    const engine::Vec2 d = points[i] - a;
    const double len = d.length();
    if (len <= 0.0) continue;
    const engine::Vec2 dir = d / len;
    double t = 0.0;
    while (t < len) {
      const double blockStart = along + t;
      const auto block = static_cast<long long>(blockStart / BLOCK_LENGTH);
      const double blockEnd = (block + 1) * BLOCK_LENGTH - along;
      const double next = std::min(len, blockEnd);
      if (block % 2 == 1) canvas.drawLine(a + dir * t, a + dir * next, red, width);
      t = next;
    }
    along += len;
  }
}

}  // namespace world
