#include "world/backlight_gradient.h"

#include "engine/canvas.h"
#include "game/game.h"
#include "hud/gui.h"
#include "state/global.h"
#include "vehicle/truck.h"
#include "world/building_art.h"

namespace world {

BacklightGradient::BacklightGradient(std::string name) : engine::Node2D(std::move(name)) { visible = false; }

void BacklightGradient::updateTruck() {
  const state::Global* g = state::Global::instance();
  hud::GUI* gui = g ? g->gui.get() : nullptr;
  currentTruck = gui ? gui->currentTruck : engine::Weak<vehicle::Truck>();
  game::Game* game = g ? g->game.get() : nullptr;
  visible = game && game->GOALsEnabled;
  if (engine::Node* p = parent()) p->moveChild(this, p->childCount() - 1);
}

void BacklightGradient::process(double) {
  if (vehicle::Truck* truck = currentTruck.get()) setGlobalTransform(truck->globalTransform());
}

void BacklightGradient::draw(engine::Canvas& canvas) {
  const engine::Vec2 size{GLOW_LENGTH, GLOW_BREADTH};
  canvas.drawTexture(glowTexture(), {size * -0.5, size}, color * selfModulate);
}

}  // namespace world
