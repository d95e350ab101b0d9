#include "engine/area_2d.h"

#include <box2d/box2d.h>

#include "engine/physics_body_2d.h"
#include "engine/physics_world.h"

namespace engine {

Area2D::Area2D(std::string name) : CollisionObject2D(std::move(name), Kind::Area) {}

void Area2D::fillBodyDef(b2BodyDef& def) const {
  // Dynamic, because Box2D makes no contacts between two non-dynamic bodies and areas must
  // see each other and static bodies. Its fixtures are all sensors, so nothing pushes it,
  // and it must stay awake so that moving it onto resting bodies is noticed.
  def.type = b2_dynamicBody;
  def.allowSleep = false;
  def.fixedRotation = true;
  def.gravityScale = 0.0f;
}

void Area2D::joinWorld() { world()->addArea(this); }

void Area2D::leaveWorld() { world()->removeArea(this); }

void Area2D::follow() { pushTransformIfEdited(); }

void Area2D::setMonitoring(bool on) {
  if (on == monitoring_) return;
  monitoring_ = on;
  if (!isInWorld()) return;
  refilter();
  if (on)
    seedTouches();
  else
    forgetTouches();
}

std::vector<PhysicsBody2D*> Area2D::overlappingBodies() const {
  std::vector<PhysicsBody2D*> out;
  for (const auto& t : touches_)
    if (t.other->isBody()) out.push_back(static_cast<PhysicsBody2D*>(t.other));
  return out;
}

std::vector<Area2D*> Area2D::overlappingAreas() const {
  std::vector<Area2D*> out;
  for (const auto& t : touches_)
    if (t.other->isArea()) out.push_back(static_cast<Area2D*>(t.other));
  return out;
}

bool Area2D::overlaps(const Node* other) const {
  for (const auto& t : touches_)
    if (t.other == other) return true;
  return false;
}

bool Area2D::tracks(const CollisionObject2D& /*other*/) const { return monitoring_; }

void Area2D::emitEntered(CollisionObject2D* other) {
  if (other->isBody())
    bodyEntered.emit(other);
  else
    areaEntered.emit(other);
}

void Area2D::emitExited(CollisionObject2D* other) {
  if (other->isBody())
    bodyExited.emit(other);
  else
    areaExited.emit(other);
}

}  // namespace engine
