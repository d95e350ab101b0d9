// The glow drawn around the rig in the cab view: it rides on the current truck.
#pragma once

#include "engine/node2d.h"
#include "engine/weak.h"

namespace vehicle {
class Truck;
}

namespace world {

class BacklightGradient : public engine::Node2D {
 public:
  BacklightGradient();

  // The truck it follows.
  engine::Weak<vehicle::Truck> currentTruck;

  // Follows the interface's current truck; visible exactly when the level has go-outs; moves
  // itself to the end of its parent's children so it draws above the level just added.
  void updateTruck();

  void process(double dt) override;
  void draw(engine::Canvas& canvas) override;
};

}  // namespace world
