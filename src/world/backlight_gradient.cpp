/*
 * Draws a tinted glow texture centred on a truck, whose transform it copies each frame.
 */
#include "world/backlight_gradient.h"

#include "engine/canvas.h"
#include "world/building_art.h"

namespace world {

// Hidden until updateTruck gives it a truck and a level's setting.
BacklightGradient::BacklightGradient(std::string name) : engine::Node2D(std::move(name)) { visible = false; }

void BacklightGradient::updateTruck(engine::Node2D* truck, bool goalsEnabled) {
  currentTruck = truck;
  visible = goalsEnabled;
  if (engine::Node* p = parent()) p->moveChild(this, p->childCount() - 1);
}

void BacklightGradient::process(double) {
  // Once the truck is gone, the glow keeps its last transform.
  if (engine::Node2D* truck = currentTruck.get()) setGlobalTransform(truck->globalTransform());
}

void BacklightGradient::draw(engine::Canvas& canvas) {
  const engine::Vec2 size{GLOW_LENGTH, GLOW_BREADTH};
  canvas.drawTexture(glowTexture(), {size * -0.5, size}, color * selfModulate);
}

}  // namespace world
