// The motor's marker: an arrow along the thrust direction, as long as the thrust is strong.
// Shown only with the guide lines.
#pragma once

#include "engine/node2d.h"

namespace vehicle {

class ThrustVector : public engine::Node2D {
 public:
  ThrustVector() : engine::Node2D("vector") { visible = false; }

  // The thrust it shows (the motor copies it every frame).
  double thrust = 0.0;

  void draw(engine::Canvas& canvas) override;
};

}  // namespace vehicle
