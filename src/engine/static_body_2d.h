// A body that never moves by itself: walls, kerbs, buildings. Moving its node (or an
// ancestor) moves it.
#pragma once

#include "engine/physics_body_2d.h"

namespace engine {

class StaticBody2D : public PhysicsBody2D {
 public:
  explicit StaticBody2D(std::string name = "StaticBody2D") : PhysicsBody2D(std::move(name), BodyMode::Static) {}
};

}  // namespace engine
