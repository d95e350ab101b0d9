#include "game/level.h"

#include <cmath>

#include "controls/slider.h"
#include "engine/log.h"
#include "engine/physics_body_2d.h"
#include "game/game.h"
#include "hud/gui.h"
#include "state/global.h"
#include "vehicle/truck.h"
#include "vehicle/truck_placeholder.h"
#include "vehicle/truck_trailer.h"
#include "world/backlight_gradient.h"
#include "world/parking.h"

namespace game {

namespace {
// One foot in level px.
constexpr double PX_PER_FOOT = 7.75;
// The bay is as long as the trailer plus this many feet for the tractor.
constexpr int BAY_EXTRA_FEET = 18;

hud::GUI* theGui() {
  auto* g = state::Global::instance();
  return g ? g->gui.get() : nullptr;
}
}  // namespace

Level::Level() : engine::Node2D("level") {}
Level::~Level() = default;

int Level::bayWidthFor(int trailerSize) {
  return static_cast<int>(std::floor((BAY_EXTRA_FEET + trailerSize) * PX_PER_FOOT));
}

void Level::makeProp(engine::PhysicsBody2D* body) {
  auto prop = std::make_shared<Prop>();
  prop->initRequired = true;
  props_[body] = prop;
  // Capture and return run inside the body's own pre-step hook, so the physics state and the
  // node stay in step; velocities are left alone.
  body->setPreStep([prop, body](engine::BodyState& state) {
    if (prop->initRequired) {
      prop->initRequired = false;
      prop->targetTransform = state.transform;
      prop->targetTransform2 = body->transform();
      prop->captured = true;
    }
    if (prop->updateRequired && prop->captured) {
      body->wake();
      body->setTransform(prop->targetTransform2);
      state.transform = prop->targetTransform;
      prop->updateRequired = false;
    }
  });
}

const Prop* Level::propOf(const engine::Node* node) const {
  auto it = props_.find(node);
  return it == props_.end() ? nullptr : it->second.get();
}

void Level::ready() {
  auto* global = state::Global::instance();
  hud::GUI* gui = theGui();
  truckPH = getNodeAs<vehicle::TruckPlaceholder>("truckPlaceholder");
  park = getNodeAs<world::Parking>("parking");

  if (gui) gui->maxNumLifes = maxImpacts;
  if (engine::Node* asphalt = getNode("asphalt")) {
    if (engine::Node* grid = asphalt->findChild("grid")) asphalt->removeChild(grid).reset();
  }
  if (global && global->game) {
    global->game->GOALsEnabled = GOALsEnabled;
    global->game->currentLevel = this;
  }
  if (gui) {
    gui->hintBtn->setVisible(!youtubeURL.empty());
    gui->maxScore = -1;
    gui->updateScore();
  }
  if (engine::Node* props = getNode("props")) {
    for (const auto& child : props->children()) {
      auto* body = dynamic_cast<engine::PhysicsBody2D*>(child.get());
      if (body && body->mode() == engine::BodyMode::Dynamic) makeProp(body);
    }
  }
  addTruck();
  if (auto* ph = truckPH.get(); ph && park) park->setWidth(bayWidthFor(ph->trailerSize_20_28_35_40_45_48_53_100_13_7_1));
}

void Level::addTruck() {
  hud::GUI* gui = theGui();
  if (gui && gui->currentTruck) gui->currentTruck->destroy();

  auto rig = vehicle::TruckTrailer::instantiate();
  rig->maxImpacts = maxImpacts;
  if (auto* ph = truckPH.get()) {
    rig->position = ph->position;
    rig->rotation = ph->rotation;
  }
  vehicle::TruckTrailer* added = add(std::move(rig));
  if (auto* ph = truckPH.get()) added->setupByPlaceholder(ph);

  if (gui) {
    gui->gasSlider->setPercent(0);
    gui->updateNumLifes(maxImpacts);
  }
  if (auto* overlay = dynamic_cast<engine::Node2D*>(getNode("propsOverlay"))) overlay->zIndex = added->zIndex + 1;
  auto* global = state::Global::instance();
  if (global && global->game) {
    if (auto* gradient = global->game->backlightGradient.get()) gradient->updateTruck();
  }
}

void Level::reset() {
  if (park) park->isParked = false;
  if (engine::Node* props = getNode("props")) {
    for (const auto& child : props->children()) {
      auto it = props_.find(child.get());
      if (it == props_.end()) {
        engine::log::line("WARNING: NO SCRIPT ATTACHED TO PROP: " + child->name());
        continue;
      }
      it->second->updateRequired = true;
      if (auto* body = dynamic_cast<engine::PhysicsBody2D*>(child.get())) body->wake();
    }
  }
  addTruck();
  level_reset.emit();
}

void Level::destroy() { queueFree(); }

}  // namespace game
