// The rig's front-axle body: every rendered frame it takes an impulse along the steered wheels,
// 10 x targetThrust per 1/60 s, so 600 x targetThrust per game second at any frame rate.
#pragma once

#include "engine/rigid_body_2d.h"
#include "vehicle/rig_handle.h"

namespace vehicle {

class TruckTrailer;
class ThrustVector;

class Motor : public engine::RigidBody2D {
 public:
  // Impulse per unit of thrust in one 1/60 s, px*kg/s.
  static constexpr double IMPULSE_PER_THRUST = 10.0;
  // The frame length the factor counts in.
  static constexpr double FRAME_UNIT = 0.0166666666;

  Motor();

  // Direction of the steered wheels in the rig's frame, radians (the truck writes it every frame).
  double targetAngle = 0.0;
  // Signed thrust, positive forward (the truck writes it every frame).
  double targetThrust = 0.0;

  // The impulse of one frame of dt seconds, in global px*kg/s, for a rig turned by rigRotation.
  static engine::Vec2 frameImpulse(double targetAngle, double targetThrust, double rigRotation, double dt);

  void ready() override;
  void process(double dt) override;

 private:
  TruckTrailer* rig() const;
  RigHandle rig_;
  // The child `vector`, owned by this body.
  ThrustVector* vector_ = nullptr;
};

}  // namespace vehicle
