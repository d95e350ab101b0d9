#include "engine/pin_joint_2d.h"

#include <box2d/box2d.h>

#include "engine/log.h"
#include "engine/physics_body_2d.h"
#include "engine/physics_units.h"
#include "engine/physics_world.h"
#include "engine/scene_tree.h"

namespace engine {
namespace {

// Box2D pairs fixtures only when their broad-phase boxes start to overlap; bodies that
// already overlap when a joint's collision rule changes must be paired again by hand.
void repair(b2Body* a, b2Body* b) {
  for (b2Body* body : {a, b})
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
}

}  // namespace

PinJoint2D::PinJoint2D(std::string name) : Node2D(std::move(name)) {}

PinJoint2D::~PinJoint2D() {
  // Nodes leave the tree (which drops the joint) before they die.
  if (joint_ && world_) world_->box2d().DestroyJoint(joint_);
}

void PinJoint2D::enterTree() {
  world_ = &tree()->physics();
  world_->addJoint(this);
  tryJoin();
}

void PinJoint2D::exitTree() {
  unjoin();
  world_->removeJoint(this);
  world_ = nullptr;
}

void PinJoint2D::setBodies(PhysicsBody2D* a, PhysicsBody2D* b) {
  unjoin();
  nodeA_ = Weak<PhysicsBody2D>(a);
  nodeB_ = Weak<PhysicsBody2D>(b);
  if (a && a == b) log::warning("Physics: " + name() + ": a pin joint needs two different bodies");
  if (world_) tryJoin();
}

void PinJoint2D::clearBodies() {
  unjoin();
  nodeA_.reset();
  nodeB_.reset();
}

void PinJoint2D::setCollideConnected(bool on) {
  if (on == collideConnected_) return;
  collideConnected_ = on;
  if (!joint_) return;
  // Remake it on the same local anchors, not at this node's position of now.
  auto* rev = static_cast<b2RevoluteJoint*>(joint_);
  b2RevoluteJointDef def;
  def.bodyA = joint_->GetBodyA();
  def.bodyB = joint_->GetBodyB();
  def.localAnchorA = rev->GetLocalAnchorA();
  def.localAnchorB = rev->GetLocalAnchorB();
  def.referenceAngle = rev->GetReferenceAngle();
  def.collideConnected = on;
  b2World& w = world_->box2d();
  w.DestroyJoint(joint_);
  joint_ = w.CreateJoint(&def);
  if (on) repair(def.bodyA, def.bodyB);
}

bool PinJoint2D::tryJoin() {
  if (joint_) return true;
  if (!world_) return false;
  PhysicsBody2D* a = nodeA_.get();
  PhysicsBody2D* b = nodeB_.get();
  if (!a || !b || a == b) return false;
  if (a->world() != world_ || b->world() != world_ || world_->box2d().IsLocked()) {
    world_->jointPending();
    return false;
  }
  // The game may have moved the bodies in this frame; pin them where the nodes are.
  a->pushTransformIfEdited();
  b->pushTransformIfEdited();
  b2RevoluteJointDef def;
  def.Initialize(a->b2body(), b->b2body(), physics::toMetres(globalPosition()));
  def.collideConnected = collideConnected_;
  joint_ = world_->box2d().CreateJoint(&def);
  return true;
}

bool PinJoint2D::isWaiting() const {
  return !joint_ && world_ && nodeA_ && nodeB_ && nodeA_.get() != nodeB_.get();
}

void PinJoint2D::unjoin(const PhysicsBody2D* body) {
  if (!joint_) return;
  if (body && nodeA_.get() != body && nodeB_.get() != body) return;
  b2Body* a = joint_->GetBodyA();
  b2Body* b = joint_->GetBodyB();
  world_->box2d().DestroyJoint(joint_);
  joint_ = nullptr;
  if (!collideConnected_) repair(a, b);
  // A body that left may come back; the joint is remade then.
  if (body) world_->jointPending();
}

}  // namespace engine
