// A dynamic body: moved by impulses, forces and contacts (its mode may still be changed).
#pragma once

#include "engine/physics_body_2d.h"

namespace engine {

class RigidBody2D : public PhysicsBody2D {
 public:
  explicit RigidBody2D(std::string name = "RigidBody2D") : PhysicsBody2D(std::move(name), BodyMode::Dynamic) {}
};

}  // namespace engine
