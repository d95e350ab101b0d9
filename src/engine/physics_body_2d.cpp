/*
 * Joins a node to its Box2D body: settings and velocities live in fields while there is no body,
 * fillBodyDef copies them into a new one, and the setters also pass changes on to a live one.
 * Lengths are pixels on the node's side and metres on Box2D's, so values are converted as they
 * cross. applyMass replaces the mass Box2D derives from the densities with the set one. runPreStep
 * lets a hook change the motion, and afterStep copies the body's pose back to the node.
 */
#include "engine/physics_body_2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/log.h"
#include "engine/physics_units.h"
#include "engine/physics_world.h"

namespace engine {
namespace {

using physics::toMetres;
using physics::toMetres2;
using physics::toPixels;

// Bodies without area (segments, sensors, nothing) turn like a disc of this radius.
constexpr double NOMINAL_RADIUS_M = 0.5;

b2BodyType box2dType(BodyMode mode) {
  switch (mode) {
    case BodyMode::Static:
      return b2_staticBody;
    case BodyMode::Kinematic:
      return b2_kinematicBody;
    case BodyMode::Dynamic:
      return b2_dynamicBody;
  }
  return b2_dynamicBody;
}

}  // namespace

PhysicsBody2D::PhysicsBody2D(std::string name, BodyMode mode)
    : CollisionObject2D(std::move(name), Kind::Body), mode_(mode) {
  followsAncestors_ = mode != BodyMode::Dynamic;
}

// A negative damping stands for the world's default, read when the definition is filled;
// refreshDamping keeps the same rule for a live body.
void PhysicsBody2D::fillBodyDef(b2BodyDef& def) const {
  def.type = box2dType(mode_);
  def.allowSleep = canSleep_;
  def.fixedRotation = lockRotation_;
  def.linearVelocity = toMetres(velocity_);
  def.angularVelocity = static_cast<float>(angularVelocity_);
  // The world exists whenever fillBodyDef runs: it is called on entering the tree.
  def.linearDamping = static_cast<float>(linearDamping_ < 0.0 ? world()->defaultLinearDamping() : linearDamping_);
  def.angularDamping =
      static_cast<float>(angularDamping_ < 0.0 ? world()->defaultAngularDamping() : angularDamping_);
  // Box2D's own gravity is switched off for the body, so any pull must reach it as a force or a
  // velocity.
  def.gravityScale = 0.0f;
}

void PhysicsBody2D::joinWorld() {
  b2Body* b = b2body();
  syncedX_ = b->GetPosition().x;
  syncedY_ = b->GetPosition().y;
  syncedAngle_ = b->GetAngle();
  world()->addBody(this);
}

void PhysicsBody2D::leaveWorld() {
  // Keep the velocities so that a body that comes back moves on as it left.
  b2Body* b = b2body();
  // linearVelocity() and fillBodyDef use these fields once the body is gone, so they are filled
  // while it still exists.
  velocity_ = toPixels(b->GetLinearVelocity());
  angularVelocity_ = b->GetAngularVelocity();
  world()->removeBody(this);
}

// Box2D works the mass out from the densities again when a fixture comes or goes, which would undo
// setMass().
void PhysicsBody2D::fixturesChanged() { applyMass(); }

void PhysicsBody2D::applyMass() {
  b2Body* b = b2body();
  if (!b || mode_ != BodyMode::Dynamic) return;
  b2MassData md{};
  float shapeMass = 0.0f;
  b2MassData total{};
  for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetDensity() <= 0.0f) continue;
    f->GetMassData(&md);
    shapeMass += md.mass;
  }
  if (shapeMass > 0.0f) {
    b->ResetMassData();
    b->GetMassData(&total);
    // Scaling mass and inertia alike keeps the mass spread as the shapes give it: shapes of mass 2
    // and inertia 3 with a set mass of 10 give k = 5 and inertia 15.
    float k = static_cast<float>(mass_) / total.mass;
    total.mass = static_cast<float>(mass_);
    total.I *= k;
  } else {
    total.mass = static_cast<float>(mass_);
    total.center = b2Vec2(0.0f, 0.0f);
    // Half m r squared, a disc's inertia: mass 8 gives 0.5 * 8 * 0.25 = 1.
    total.I = static_cast<float>(0.5 * mass_ * NOMINAL_RADIUS_M * NOMINAL_RADIUS_M);
  }
  // Box2D takes the inertia about the centre as I - m c^2 in single precision and asserts that
  // it is positive. A small shape far from its body's origin loses it to rounding: such a body
  // keeps its mass but turns about its origin, with the inertia of a disc that reaches its shapes.
  const float aboutCentre = total.I - total.mass * b2Dot(total.center, total.center);
  if (!(aboutCentre > 0.0f) || !std::isfinite(total.I)) {
    // The reach is the largest distance found from the body's origin to a box corner, never below
    // the nominal radius; mass 2 and reach 10 give an inertia of 100.
    double reach = NOMINAL_RADIUS_M;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      const b2AABB box = f->GetAABB(0);
      for (b2Vec2 corner : {box.lowerBound, box.upperBound})
        reach = std::max(reach, std::hypot(double(corner.x - b->GetPosition().x), double(corner.y - b->GetPosition().y)));
    }
    log::warning("Physics: " + name() + ": its shapes lie too far from its origin for its inertia; it turns about its origin");
    total.center = b2Vec2(0.0f, 0.0f);
    total.I = static_cast<float>(0.5 * double(total.mass) * reach * reach);
    // Last resort for a product that rounds to zero or overflows in single precision.
    if (!(total.I > 0.0f) || !std::isfinite(total.I)) total.I = 1.0f;
  }
  b->SetMassData(&total);
}

void PhysicsBody2D::setMode(BodyMode mode) {
  if (mode == mode_) return;
  mode_ = mode;
  followsAncestors_ = mode != BodyMode::Dynamic;
  if (b2Body* b = b2body()) {
    b->SetType(box2dType(mode));
    // SetType resets the mass from the densities, so the set mass goes in after it.
    applyMass();
    world()->bodyListsChanged();
  }
}

void PhysicsBody2D::setMass(double mass) {
  // Written as negations so that NaN is refused too; the old mass stays.
  if (!(mass > 0.0) || !(mass <= MAX_MASS)) {
    log::warning("Physics: " + name() + ": mass must be above 0 and at most " + std::to_string(MAX_MASS) + ", kept " +
              std::to_string(mass_));
    return;
  }
  mass_ = mass;
  applyMass();
}

void PhysicsBody2D::setLinearDamping(double damping) {
  linearDamping_ = damping;
  refreshDamping();
}

void PhysicsBody2D::setAngularDamping(double damping) {
  angularDamping_ = damping;
  refreshDamping();
}

void PhysicsBody2D::refreshDamping() {
  b2Body* b = b2body();
  if (!b) return;
  b->SetLinearDamping(
      static_cast<float>(linearDamping_ < 0.0 ? world()->defaultLinearDamping() : linearDamping_));
  b->SetAngularDamping(
      static_cast<float>(angularDamping_ < 0.0 ? world()->defaultAngularDamping() : angularDamping_));
}

void PhysicsBody2D::setFriction(double friction) {
  friction_ = friction;
  refreshSurface();
}

void PhysicsBody2D::setBounce(double bounce) {
  bounce_ = bounce;
  refreshSurface();
}

void PhysicsBody2D::setCanSleep(bool canSleep) {
  canSleep_ = canSleep;
  // Forbidding sleep also wakes a sleeping body in Box2D.
  if (b2Body* b = b2body()) b->SetSleepingAllowed(canSleep);
}

void PhysicsBody2D::setLockRotation(bool lock) {
  lockRotation_ = lock;
  if (b2Body* b = b2body()) b->SetFixedRotation(lock);
}

Vec2 PhysicsBody2D::linearVelocity() const {
  // The solver changes the body's velocity, so velocity_ may be stale while a body exists.
  if (b2Body* b = b2body()) return toPixels(b->GetLinearVelocity());
  return velocity_;
}

void PhysicsBody2D::setLinearVelocity(Vec2 velocity) {
  velocity_ = velocity;
  if (b2Body* b = b2body()) b->SetLinearVelocity(toMetres(velocity));
}

double PhysicsBody2D::angularVelocity() const {
  if (b2Body* b = b2body()) return b->GetAngularVelocity();
  return angularVelocity_;
}

void PhysicsBody2D::setAngularVelocity(double velocity) {
  angularVelocity_ = velocity;
  if (b2Body* b = b2body()) b->SetAngularVelocity(static_cast<float>(velocity));
}

// The point is in global pixels, as Box2D expects a world point. With no body the impulse is lost,
// not kept for later; the same goes for the forces and torques below.
void PhysicsBody2D::applyImpulse(Vec2 impulse, Vec2 atPoint) {
  if (b2Body* b = b2body()) b->ApplyLinearImpulse(toMetres(impulse), toMetres(atPoint), true);
}

void PhysicsBody2D::applyCentralImpulse(Vec2 impulse) {
  if (b2Body* b = b2body()) b->ApplyLinearImpulseToCenter(toMetres(impulse), true);
}

void PhysicsBody2D::applyTorqueImpulse(double impulse) {
  // Torque holds length squared, hence toMetres2 instead of toMetres.
  if (b2Body* b = b2body()) b->ApplyAngularImpulse(toMetres2(impulse), true);
}

void PhysicsBody2D::applyForce(Vec2 force, Vec2 atPoint) {
  if (b2Body* b = b2body()) b->ApplyForce(toMetres(force), toMetres(atPoint), true);
}

void PhysicsBody2D::applyCentralForce(Vec2 force) {
  if (b2Body* b = b2body()) b->ApplyForceToCenter(toMetres(force), true);
}

void PhysicsBody2D::applyTorque(double torque) {
  if (b2Body* b = b2body()) b->ApplyTorque(toMetres2(torque), true);
}

void PhysicsBody2D::wake() {
  if (b2Body* b = b2body()) b->SetAwake(true);
}

void PhysicsBody2D::sleep() {
  // Box2D zeroes the velocities of a body put to sleep, so waking it does not resume its motion.
  if (b2Body* b = b2body()) b->SetAwake(false);
}

bool PhysicsBody2D::isSleeping() const {
  b2Body* b = b2body();
  return b && !b->IsAwake();
}

void PhysicsBody2D::teleport(const Transform2D& global) {
  // The node is placed first, then the body is brought to it; with no body only the node moves.
  setGlobalTransform(global);
  if (b2body()) moveBodyToNode();
}

void PhysicsBody2D::setContactMonitor(bool on) {
  if (on == contactMonitor_) return;
  contactMonitor_ = on;
  if (!isInWorld()) return;
  if (on)
    seedTouches();
  else
    forgetTouches();
}

std::vector<PhysicsBody2D*> PhysicsBody2D::collidingBodies() const {
  std::vector<PhysicsBody2D*> out;
  out.reserve(touches_.size());
  // tracks() accepts only bodies, which is what the cast relies on.
  for (const auto& t : touches_) out.push_back(static_cast<PhysicsBody2D*>(t.other));
  return out;
}

// The pointer leads into touches_, so it must not be kept past a change of that list.
const ContactInfo* PhysicsBody2D::contactWith(const Node* other) const {
  for (const auto& t : touches_)
    if (t.other == other) return &t.info;
  return nullptr;
}

bool PhysicsBody2D::tracks(const CollisionObject2D& other) const { return contactMonitor_ && other.isBody(); }

void PhysicsBody2D::emitEntered(CollisionObject2D* other) { bodyEntered.emit(other); }

void PhysicsBody2D::emitExited(CollisionObject2D* other) { bodyExited.emit(other); }

void PhysicsBody2D::setPreStep(std::function<void(BodyState&)> hook) {
  bool had = static_cast<bool>(preStep_);
  preStep_ = std::move(hook);
  // Replacing one hook by another leaves the lists alone; only gaining or losing one matters.
  if (isInWorld() && had != static_cast<bool>(preStep_)) world()->bodyListsChanged();
}

void PhysicsBody2D::runPreStep(double dt) {
  b2Body* b = b2body();
  BodyState st;
  st.body = this;
  st.linearVelocity = toPixels(b->GetLinearVelocity());
  st.angularVelocity = b->GetAngularVelocity();
  st.transform = {toPixels(b->GetPosition()), b->GetAngle(), scale};
  st.step = dt;
  // The copy shows what the hook changed. Untouched values are not written back, which spares them
  // a round trip through the units and keeps whatever the hook set directly on the body.
  const BodyState before = st;
  preStep_(st);
  // The hook may have taken the body out of the world.
  b = b2body();
  if (!b) return;
  if (st.linearVelocity != before.linearVelocity) b->SetLinearVelocity(toMetres(st.linearVelocity));
  if (st.angularVelocity != before.angularVelocity) b->SetAngularVelocity(static_cast<float>(st.angularVelocity));
  if (st.transform.origin != before.transform.origin || st.transform.rotation != before.transform.rotation) {
    b->SetTransform(toMetres(st.transform.origin), static_cast<float>(st.transform.rotation));
    writeNodeFromBody();
  }
}

void PhysicsBody2D::afterStep() {
  b2Body* b = b2body();
  // Records the pose the body now has, the same three values joinWorld starts with.
  syncedX_ = b->GetPosition().x;
  syncedY_ = b->GetPosition().y;
  syncedAngle_ = b->GetAngle();
  writeNodeFromBody();
}

}  // namespace engine
