/*
 * Turns the target angle and thrust into a central impulse each frame and hands the same pair to
 * the child vector.
 */
#include "vehicle/motor.h"

#include <cmath>

#include "vehicle/thrust_vector.h"
#include "vehicle/truck_trailer.h"

namespace vehicle {

Motor::Motor() : engine::RigidBody2D("motor") {}

engine::Vec2 Motor::frameImpulse(double angle, double thrust, double rigRotation, double dt) {
  // At 30 frames per second f is about 2, so a thrust of 5 gives an impulse of about 100.
  const double f = dt / FRAME_UNIT;
  const double a = angle + rigRotation;
  return engine::Vec2{std::cos(a), std::sin(a)} * (thrust * IMPULSE_PER_THRUST * f);
}

TruckTrailer* Motor::rig() const { return rig_.get(*this); }

void Motor::ready() {
  vector_ = dynamic_cast<ThrustVector*>(findChild("vector"));
  if (!vector_) vector_ = make<ThrustVector>();
}

void Motor::process(double dt) {
  const TruckTrailer* r = rig();
  const double rigRotation = r ? r->rotation : 0.0;
  if (vector_) {
    // The child turns with this body, so the body's own rotation is taken off again.
    vector_->rotation = targetAngle - rotation;
    vector_->thrust = targetThrust;
  }
  applyCentralImpulse(frameImpulse(targetAngle, targetThrust, rigRotation, dt));
}

}  // namespace vehicle
