#include "game/level.h"

#include <cmath>

#include "engine/canvas_modulate.h"
#include "engine/log.h"
#include "engine/physics_body_2d.h"
#include "game/game.h"
#include "game/run_state.h"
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

Game* theGame() {
  auto* g = state::Global::instance();
  return g ? g->game.get() : nullptr;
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
  std::erase_if(props_, [&](const PropEntry& e) { return !e.node || e.node.get() == body; });
  props_.push_back({engine::Weak<engine::Node>(body), prop});
  armProp(body, prop);
}

void Level::armProp(engine::PhysicsBody2D* body, const std::shared_ptr<Prop>& prop) {
  hooksArmed_ = true;
  // Capture and return run inside the body's own pre-step hook, so the physics state and the
  // node stay in step; velocities are left alone. The hook is there only while it has work:
  // physicsProcess takes it off once done (a level of a hundred cones ran a hundred idle hooks
  // every step), and a reset puts it back.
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

void Level::physicsProcess(double) {
  if (!hooksArmed_) return;
  // Before this tick's step: the hooks whose capture or return ran in an earlier step go.
  hooksArmed_ = false;
  for (const PropEntry& e : props_) {
    auto* body = dynamic_cast<engine::PhysicsBody2D*>(e.node.get());
    if (!body || !body->hasPreStep()) continue;
    if (e.prop->initRequired || e.prop->updateRequired || !e.prop->captured)
      hooksArmed_ = true;
    else
      body->setPreStep({});
  }
}

Prop* Level::findProp(const engine::Node* node) const {
  for (const PropEntry& e : props_)
    if (e.node && e.node.get() == node) return e.prop.get();
  return nullptr;
}

void Level::ready() {
  Game* game = theGame();
  truckPH = getNodeAs<vehicle::TruckPlaceholder>("truckPlaceholder");
  park = getNodeAs<world::Parking>("parking");

  if (engine::Node* asphalt = getNode("asphalt")) {
    if (engine::Node* grid = asphalt->findChild("grid")) asphalt->removeChild(grid).reset();
  }
  if (game) {
    game->GOALsEnabled = GOALsEnabled;
    game->currentLevel = this;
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
  if (auto* old = rig.get()) old->leaveTreeAndFree();

  auto made = vehicle::TruckTrailer::instantiate();
  made->maxImpacts = maxImpacts;
  made->goalsEnabled = GOALsEnabled;
  if (auto* ph = truckPH.get()) {
    made->position = ph->position;
    made->rotation = ph->rotation;
  }
  vehicle::TruckTrailer* added = add(std::move(made));
  rig = added;
  if (auto* ph = truckPH.get()) added->setupByPlaceholder(ph);
  vehicle::Truck* truck = added->_truck.get();

  if (auto* overlay = dynamic_cast<engine::Node2D*>(getNode("propsOverlay"))) overlay->zIndex = added->zIndex + 1;
  if (park) park->currentTractor = truck;
  Game* game = theGame();
  if (!game || !truck) return;
  if (auto* gradient = game->backlightGradient.get()) gradient->updateTruck(truck, GOALsEnabled);
  // The cab view darkens the scene around the truck and shows the glow that rides on it.
  truck->lightsToggled.connect(
      [g = engine::Weak<Game>(game)](bool on, bool) {
        Game* gm = g.get();
        if (!gm) return;
        if (auto* glow = gm->backlightGradient.get()) glow->visible = on;
        if (auto* ambient = gm->ambient.get()) ambient->visible = on;
      },
      engine::CONNECT_DEFAULT, truck);
  if (RunState* run = game->run()) {
    run->setBay(park.get());
    run->setTruck(truck);
  }
}

void Level::reset() {
  if (park) park->isParked = false;
  if (engine::Node* props = getNode("props")) {
    for (const auto& child : props->children()) {
      Prop* prop = findProp(child.get());
      if (!prop) {
        engine::log::warning("WARNING: NO SCRIPT ATTACHED TO PROP: " + child->name());
        continue;
      }
      prop->updateRequired = true;
      if (auto* body = dynamic_cast<engine::PhysicsBody2D*>(child.get())) {
        body->wake();
        if (!body->hasPreStep())
          for (const PropEntry& e : props_)
            if (e.node.get() == body) armProp(body, e.prop);
      }
    }
  }
  addTruck();
  level_reset.emit();
}

void Level::destroy() { queueFree(); }

}  // namespace game
