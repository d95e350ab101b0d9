// A level in play: its parameters, the rig's start stand, the bay, the resettable props and the
// scenery, built from a level file. Game adds it; its start takes over the limits and spawns the rig.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node2d.h"
#include "engine/signal.h"
#include "engine/weak.h"
#include "game/level_contract.h"
#include "world/level_reset_source.h"

namespace engine {
class PhysicsBody2D;
}
namespace vehicle {
class TruckPlaceholder;
class TruckTrailer;
}
namespace world {
class Parking;
}

namespace game {

// What makes a loose prop return to its start: captured and applied inside the body's pre-step hook.
struct Prop {
  // Capture the start transform at the next physics step.
  bool initRequired = false;
  // Return to the start transform at the next physics step.
  bool updateRequired = false;
  // The body's transform as the physics engine held it at capture.
  engine::Transform2D targetTransform;
  // The node's own (local) transform at capture.
  engine::Transform2D targetTransform2;
  bool captured = false;
};

// Its resets are announced through world::LevelResetSource::level_reset, which the coins hear.
class Level : public engine::Node2D, public world::LevelResetSource {
 public:
  Level();
  ~Level() override;

  // Parameters (from the level file's map properties).
  int maxImpacts = 5;
  int maxTime = 180;
  int maxGoals = 3;
  bool GOALsEnabled = false;
  std::string info = std::string(defaultInfoText);
  std::string youtubeURL;

  // The start stand and the bay (found by name when the level starts).
  engine::Weak<vehicle::TruckPlaceholder> truckPH;
  engine::Weak<world::Parking> park;

  // Props back to the start, a new rig, then level_reset.
  void reset();
  // Replaces the rig by a new one on the start stand. The old rig leaves the physics world at
  // once, before the new one's first tick, and is freed at the end of the frame.
  void addTruck();
  // The rig in play.
  engine::Weak<vehicle::TruckTrailer> rig;
  // Frees the level at the end of the frame.
  void destroy();

  // Gives a body the prop behaviour (replacing its pre-step hook), armed to capture its start.
  void makeProp(engine::PhysicsBody2D* body);
  // The prop behaviour of a node, or null.
  const Prop* propOf(const engine::Node* node) const { return findProp(node); }

  // The bay length the level asks for: (18 + trailer size) x 7.75, cut to a whole number.
  static int bayWidthFor(int trailerSize);

  void ready() override;
  void physicsProcess(double dt) override;

 private:
  Prop* findProp(const engine::Node* node) const;
  // Gives the body the prop's pre-step hook.
  void armProp(engine::PhysicsBody2D* body, const std::shared_ptr<Prop>& prop);
  // Some prop's hook is on and may have finished its work.
  bool hooksArmed_ = false;
  struct PropEntry {
    engine::Weak<engine::Node> node;
    std::shared_ptr<Prop> prop;
  };
  std::vector<PropEntry> props_;
};

}  // namespace game
