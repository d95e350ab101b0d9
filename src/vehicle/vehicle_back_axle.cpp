/*
 * A hook run before each physics step redirects the body's velocity along the followed body's
 * heading, and does nothing while no body is followed.
 */
#include "vehicle/vehicle_back_axle.h"

#include "engine/body_state.h"
#include "vehicle/truck_trailer.h"

namespace vehicle {

VehicleBackAxle::VehicleBackAxle(std::string name) : engine::RigidBody2D(std::move(name)) {
  setPreStep([this](engine::BodyState& st) {
    engine::PhysicsBody2D* follow = followNode.get();
    if (!follow) return;
    const TruckTrailer* rig = parentTruckTrailer.get();
    const double heading = follow->rotation + (rig ? rig->rotation : 0.0);
    st.linearVelocity = axleVelocity(st.linearVelocity, heading);
  });
}

engine::Vec2 VehicleBackAxle::axleVelocity(engine::Vec2 v, double heading) {
  const double s = v.length();
  // The whole speed is kept, not just its projection: v (3, 4) at heading 0 gives (5, 0), not (3,
  // 0).
  const engine::Vec2 h = engine::Vec2::fromAngle(heading) * s;
  const double sign = h.dot(v) > 0.0 ? 1.0 : -1.0;
  return h * sign;
}

void VehicleBackAxle::ready() { parentTruckTrailer = dynamic_cast<TruckTrailer*>(parent()); }

}  // namespace vehicle
