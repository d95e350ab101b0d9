/*
 * Draws a striped barrier and switches whole gate subtrees on or off according to whether the coin
 * group is empty. Switching off stores each collision object's layer and mask as metadata before
 * zeroing them, and switching on reads them back. The filled shape is triangulated from the
 * outline and reused until the outline changes.
 */
#include "world/coin_gate.h"

#include "engine/canvas.h"
#include "engine/collision_object_2d.h"
#include "engine/scene_tree.h"
#include "engine/static_body_2d.h"
#include "engine/triangulate.h"
#include "world/coin.h"
#include "world/collision_layers.h"
#include "world/node_meta.h"

namespace world {
namespace {

constexpr double EDGE_WIDTH = 3.0;
// Warning stripes across the gate, px apart.
constexpr double STRIPE_SPACING = 18.0;
const engine::Color STRIPE{0.96f, 0.96f, 0.92f, 0.85f};

void switchCollision(engine::CollisionObject2D* o, bool on) {
  // An object never switched off has no saved values and keeps its present layer and mask.
  if (on) {
    if (auto layer = meta::get(o, CoinGate::OLD_LAYER_META)) o->setCollisionLayer(static_cast<uint32_t>(*layer));
    if (auto mask = meta::get(o, CoinGate::OLD_MASK_META)) o->setCollisionMask(static_cast<uint32_t>(*mask));
    return;
  }
  // Already off: keep the values saved when it was switched off, not the zeros.
  const bool alreadyOff = o->collisionLayer() == 0 && o->collisionMask() == 0 && meta::get(o, CoinGate::OLD_LAYER_META);
  if (alreadyOff) return;
  // Saving has to precede the zeroing below, or the original values would be lost.
  meta::set(o, CoinGate::OLD_LAYER_META, o->collisionLayer());
  meta::set(o, CoinGate::OLD_MASK_META, o->collisionMask());
  o->setCollisionLayer(0);
  o->setCollisionMask(0);
}

// Walks the whole subtree, so shapes nested under the gate follow it. Visibility is overwritten
// rather than saved: a child hidden on its own account is shown again with the gate.
void visit(engine::Node* node, bool show) {
  if (auto* co = dynamic_cast<engine::CollisionObject2D*>(node)) switchCollision(co, show);
  if (auto* n2 = dynamic_cast<engine::Node2D*>(node)) n2->visible = show;
  for (const auto& child : node->children()) visit(child.get(), show);
}

}  // namespace

CoinGate::CoinGate(std::string name) : engine::Node2D(std::move(name)) {
  addToGroup(GROUP);
  auto body = std::make_unique<engine::StaticBody2D>("staticBody");
  body->setCollisionLayer(layers::SCENERY_LAYER);
  body->setCollisionMask(layers::SCENERY_MASK);
  // The gate's child list owns the body; body_ is just a pointer to it.
  body_ = add(std::move(body));
}

void CoinGate::draw(engine::Canvas& canvas) {
  if (outline.size() < 2) return;
  const engine::Color c = color * selfModulate;
  const engine::Color edge{c.r * 0.5f, c.g * 0.5f, c.b * 0.5f, c.a};
  // Two points enclose no area, so the gate is drawn as a 9 px dark line under a 6 px coloured
  // one, leaving a 1.5 px border on each side.
  if (outline.size() < 3) {
    canvas.drawPolyline(outline, edge, EDGE_WIDTH * 3, false);
    canvas.drawPolyline(outline, c, EDGE_WIDTH * 2, false);
    return;
  }
  // Comparing the points catches direct edits to the public outline.
  if (outline != cachedFor_) {
    cachedFor_ = outline;
    indices_ = engine::triangulatePolygon(outline);
  }
  canvas.drawTriangles(outline, indices_, c);
  // Stripes along the gate's longer side of its bounds.
  engine::Vec2 lo = outline.front(), hi = outline.front();
  for (const auto& p : outline) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  const engine::Vec2 span = hi - lo;
  // Stripes run at 45 degrees, cut off at the far end. A 90 x 20 gate starts them at 9, 27, 45, 63
  // and 81; the last ends at 90 instead of 101, so it is steeper.
  if (span.x >= span.y) {
    for (double x = lo.x + STRIPE_SPACING * 0.5; x < hi.x; x += STRIPE_SPACING)
      canvas.drawLine({x, lo.y}, {std::min(hi.x, x + span.y), hi.y}, STRIPE * selfModulate, STRIPE_SPACING * 0.35);
  } else {
    for (double y = lo.y + STRIPE_SPACING * 0.5; y < hi.y; y += STRIPE_SPACING)
      canvas.drawLine({lo.x, y}, {hi.x, std::min(hi.y, y + span.x)}, STRIPE * selfModulate, STRIPE_SPACING * 0.35);
  }
  canvas.drawPolyline(outline, edge, EDGE_WIDTH, true);
}

void updateCoinGates(engine::SceneTree& tree) {
  // A scene with no coins at all also counts as collected, so its gates open.
  const bool collected = tree.nodesInGroup(Coin::GROUP).empty();
  for (engine::Node* gate : tree.nodesInGroup(CoinGate::GROUP)) visit(gate, !collected);
}

}  // namespace world
