// The nearest body a ray met.
#pragma once

#include "engine/math.h"

namespace engine {

class PhysicsBody2D;

struct RayHit {
  // The body hit (non-sensor shapes only).
  PhysicsBody2D* body = nullptr;
  // Where the ray met it, global px.
  Vec2 point{};
  // Surface normal there, unit, pointing back towards the ray's start.
  Vec2 normal{};
  // How far along the ray, 0 at `from`, 1 at `to`.
  double fraction = 0.0;
};

}  // namespace engine
