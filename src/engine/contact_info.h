// What a body knows about one body it touches: taken when the two first touched, kept
// while they touch. The game's crash rule reads it.
#pragma once

#include "engine/math.h"

namespace engine {

class PhysicsBody2D;

struct ContactInfo {
  // The other body; valid while the two touch (it is dropped from the list when it leaves).
  PhysicsBody2D* body = nullptr;
  // First touching point in global px (for sensor touches, the other body's position).
  Vec2 point{};
  // Unit normal from this body towards the other; zero for sensor touches.
  Vec2 normal{};
  // Closing speed along the normal at first touch, px/s; positive when they approached.
  double normalSpeed = 0.0;
  // Length of the other body's velocity relative to this one at the point, px/s.
  double relativeSpeed = 0.0;
  // Normal impulse the solver applied in the step of first touch, px*kg/s (0 for sensors).
  double impulse = 0.0;
};

}  // namespace engine
