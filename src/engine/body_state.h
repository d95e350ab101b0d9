// The state a body's pre-step hook sees and may change; the world writes back only what
// the hook changed.
#pragma once

#include "engine/math.h"

namespace engine {

class PhysicsBody2D;

struct BodyState {
  // The body the hook runs for.
  PhysicsBody2D* body = nullptr;
  // Linear velocity in px/s; replace it to steer the body this step.
  Vec2 linearVelocity{};
  // Angular velocity in rad/s, positive clockwise.
  double angularVelocity = 0.0;
  // Global transform in px / radians; change it to teleport the body (scale is ignored).
  Transform2D transform{};
  // Length of the coming step in game seconds.
  double step = 0.0;
};

}  // namespace engine
