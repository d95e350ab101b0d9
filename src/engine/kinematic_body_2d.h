// A body moved only by the velocity it is given; it pushes dynamic bodies and feels nothing.
#pragma once

#include "engine/physics_body_2d.h"

namespace engine {

class KinematicBody2D : public PhysicsBody2D {
 public:
  explicit KinematicBody2D(std::string name = "KinematicBody2D")
      : PhysicsBody2D(std::move(name), BodyMode::Kinematic) {}
};

}  // namespace engine
