/*
 * Builds one JSON record of a live rig. traceRig() works out the transform into the frame of the
 * rig's parent and hands it to bodyState() for each body, then adds the truck's driving figures,
 * which read zero or false while there is no truck.
 */
#include "vehicle/trace_rig.h"

#include "vehicle/motor.h"
#include "vehicle/trailer.h"
#include "vehicle/truck.h"
#include "vehicle/truck_trailer.h"
#include "vehicle/vehicle_back_axle.h"

namespace vehicle {

namespace {
nlohmann::json bodyState(const engine::PhysicsBody2D* body, const engine::Transform2D& toLevel) {
  if (!body) return nullptr;
  const engine::Transform2D g = body->globalTransform();
  const engine::Vec2 p = toLevel.apply(g.origin);
  // A velocity has no place, so it is turned into the level's frame but not shifted by its origin.
  const engine::Vec2 v = body->linearVelocity().rotated(toLevel.rotation);
  return {{"x", p.x}, {"y", p.y}, {"rotation", g.rotation + toLevel.rotation}, {"vx", v.x}, {"vy", v.y}};
}
}  // namespace

nlohmann::json traceRig(const TruckTrailer& rig) {
  // Level coordinates are the frame of the node that holds the rig.
  engine::Transform2D toLevel{};
  // With no 2D parent the transform stays the identity and global coordinates are written.
  if (const engine::Node2D* p = rig.parent2D()) toLevel = p->globalTransform().inverse();
  const Truck* truck = rig._truck.get();
  nlohmann::json j;
  j["truck"] = bodyState(truck, toLevel);
  j["trailer"] = bodyState(rig._trailer.get(), toLevel);
  j["motor"] = bodyState(rig.motor(), toLevel);
  j["truckBack"] = bodyState(rig.truckBack(), toLevel);
  j["trailerBack"] = bodyState(rig.trailerBack(), toLevel);
  j["thrust"] = truck ? truck->thrust : 0.0;
  j["wheelsDir"] = truck ? truck->wheelsDir : 0.0;
  j["speed"] = truck ? truck->speed : 0.0;
  j["numLifes"] = truck ? truck->numLifes : 0;
  j["parked"] = truck && truck->parked;
  j["goalLocked"] = truck && truck->goalLocked;
  return j;
}

}  // namespace vehicle
