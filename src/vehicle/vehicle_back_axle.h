// A rear-axle body (the tractor's drive axle, the trailer's axle group): before every physics
// tick its velocity is turned onto the heading of the body it follows, keeping its speed, so it
// rolls but never slides sideways.
#pragma once

#include "engine/rigid_body_2d.h"
#include "engine/weak.h"

namespace vehicle {

class TruckTrailer;

class VehicleBackAxle : public engine::RigidBody2D {
 public:
  explicit VehicleBackAxle(std::string name);

  // The body whose heading the axle keeps; none leaves the axle to the physics engine.
  engine::Weak<engine::PhysicsBody2D> followNode;
  void setfollowNode(engine::PhysicsBody2D* body) { followNode = body; }
  // The rig, taken from the parent when the body starts.
  engine::Weak<TruckTrailer> parentTruckTrailer;

  // The rule: v's length along the heading (radians, global), signed by the side v already has
  // along it; sideways or zero motion counts as backwards.
  static engine::Vec2 axleVelocity(engine::Vec2 v, double heading);

  void ready() override;
};

}  // namespace vehicle
