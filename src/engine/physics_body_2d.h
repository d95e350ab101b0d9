// A rigid body in the physics world: static, kinematic or dynamic, with shapes, mass,
// damping, surface, velocities, impulses, contact reporting and a pre-step hook. The node's
// position and rotation are the body's (px, radians clockwise); node scale is ignored.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/body_state.h"
#include "engine/collision_object_2d.h"
#include "engine/contact_info.h"
#include "engine/signal.h"

namespace engine {

enum class BodyMode {
  Static,     // never moves; collides with dynamic bodies only
  Kinematic,  // moves at the velocity it is given, pushes dynamic bodies, feels nothing
  Dynamic,    // moved by impulses, forces and contacts
};

class PhysicsBody2D : public CollisionObject2D {
 public:
  static constexpr double DEFAULT_MASS = 1.0;
  static constexpr double DEFAULT_FRICTION = 1.0;
  static constexpr double DEFAULT_BOUNCE = 0.0;
  // Damping value that selects the world default.
  static constexpr double WORLD_DAMPING = -1.0;
  // Heaviest mass a body takes, kg: beyond it Box2D's single-precision inertia overflows.
  static constexpr double MAX_MASS = 1.0e9;

  explicit PhysicsBody2D(std::string name = "PhysicsBody2D", BodyMode mode = BodyMode::Dynamic);

  // Static, kinematic or dynamic (fixed at construction by the subclasses, changeable).
  BodyMode mode() const { return mode_; }
  // Changing the mode in the world ends its current contacts (reported at the next step).
  void setMode(BodyMode mode);

  // Total mass in kg (above 0, at most MAX_MASS; another value is logged and ignored); spread
  // over the shapes by their area. Dynamic bodies only.
  double mass() const { return mass_; }
  void setMass(double mass);
  // Linear damping in 1/s; negative selects the world default.
  double linearDamping() const { return linearDamping_; }
  void setLinearDamping(double damping);
  // Angular damping in 1/s; negative selects the world default.
  double angularDamping() const { return angularDamping_; }
  void setAngularDamping(double damping);
  // Coulomb friction of every shape (0 slides freely); pairs mix as sqrt(a * b).
  double friction() const { return friction_; }
  void setFriction(double friction);
  // Restitution of every shape, 0 (no bounce) to 1; pairs take the larger.
  double bounce() const { return bounce_; }
  void setBounce(double bounce);
  // Whether the body may fall asleep when it rests (default true).
  bool canSleep() const { return canSleep_; }
  void setCanSleep(bool canSleep);
  // Keeps the body from turning (default false).
  bool lockRotation() const { return lockRotation_; }
  void setLockRotation(bool lock);

  // Velocity of the body's origin in px/s (set outside the world, kept for its entry; kept
  // too when it leaves the tree).
  Vec2 linearVelocity() const;
  void setLinearVelocity(Vec2 velocity);
  // rad/s, positive clockwise.
  double angularVelocity() const;
  void setAngularVelocity(double velocity);

  // Impulse in px*kg/s at a global point (px); dynamic bodies in the world only, wakes them.
  void applyImpulse(Vec2 impulse, Vec2 atPoint);
  // Impulse in px*kg/s at the centre of mass.
  void applyCentralImpulse(Vec2 impulse);
  // Angular impulse in px^2*kg/s, positive clockwise.
  void applyTorqueImpulse(double impulse);
  // Force in px*kg/s^2 at a global point, for the next step only.
  void applyForce(Vec2 force, Vec2 atPoint);
  void applyCentralForce(Vec2 force);
  // Torque in px^2*kg/s^2, positive clockwise, for the next step only.
  void applyTorque(double torque);

  // Wakes a sleeping body (no effect outside the world).
  void wake();
  // Puts the body to sleep now (its velocities become zero).
  void sleep();
  // True while Box2D keeps the body asleep; false outside the world.
  bool isSleeping() const;

  // Moves the body and its node to a global transform (px, radians) at once; velocities
  // are kept. Editing the node's position or rotation does the same at the next step.
  void teleport(const Transform2D& global);
  void teleport(Vec2 position, double rotation) { teleport(Transform2D{position, rotation, scale}); }

  // Whether the body keeps the list of bodies it touches and reports them (default false).
  // Turning it on reports the touches of the moment as entered, at once; turning it off
  // reports them as exited and empties the list.
  bool contactMonitor() const { return contactMonitor_; }
  void setContactMonitor(bool on);
  // Bodies touching now, in the order they started touching (needs contactMonitor). The
  // pointers hold until the next step or removal; keep Weak handles for longer.
  std::vector<PhysicsBody2D*> collidingBodies() const;
  // How many bodies touch now (needs contactMonitor).
  size_t collidingCount() const { return touches_.size(); }
  // Whether `other` touches this body now (needs contactMonitor).
  bool isTouching(const Node* other) const { return contactWith(other) != nullptr; }
  // How the touch with `other` began, or null when they do not touch.
  const ContactInfo* contactWith(const Node* other) const;

  // A hook run before every step with the body's state; what it changes is applied to the
  // body. It runs for sleeping bodies too (a zero velocity left unchanged does not wake
  // them). Hooks run in the order the bodies entered, after moved nodes were applied.
  // An empty function removes the hook. Do not replace the hook from inside itself.
  void setPreStep(std::function<void(BodyState&)> hook);
  bool hasPreStep() const { return static_cast<bool>(preStep_); }

  // A body started / stopped touching this one (after the step; with contactMonitor).
  // A body leaving the tree while touching is reported as it leaves.
  Signal<Node*> bodyEntered;
  Signal<Node*> bodyExited;

  // Physics-layer interface below; game code has no use for it.
  bool tracks(const CollisionObject2D& other) const override;
  void emitEntered(CollisionObject2D* other) override;
  void emitExited(CollisionObject2D* other) override;
  // Runs the pre-step hook (the world calls it for bodies that have one).
  void runPreStep(double dt);
  // After a step (kinematic and dynamic bodies), given the body's transform in metres: whether
  // the node must take it, because the body moved since the node last did or the parent moved.
  bool nodeBehind(float x, float y, float angle) {
    return x != syncedX_ || y != syncedY_ || angle != syncedAngle_ || ancestorsMoved();
  }
  // The node's transform from the body.
  void afterStep();
  // Re-reads the world's damping (for bodies that use it).
  void refreshDamping();

 protected:
  void fillBodyDef(b2BodyDef& def) const override;
  void fixturesChanged() override;
  double shapeFriction() const override { return friction_; }
  double shapeBounce() const override { return bounce_; }
  bool shapesAreSolid() const override { return true; }
  void joinWorld() override;
  void leaveWorld() override;

 private:
  void applyMass();

  std::function<void(BodyState&)> preStep_;
  BodyMode mode_;
  double mass_ = DEFAULT_MASS;
  double linearDamping_ = WORLD_DAMPING;
  double angularDamping_ = WORLD_DAMPING;
  double friction_ = DEFAULT_FRICTION;
  double bounce_ = DEFAULT_BOUNCE;
  bool canSleep_ = true;
  bool lockRotation_ = false;
  bool contactMonitor_ = false;
  // Velocities held while outside the world.
  Vec2 velocity_{};
  double angularVelocity_ = 0.0;
  // Box2D transform at the last sync, to skip bodies that did not move.
  float syncedX_ = 0.0f;
  float syncedY_ = 0.0f;
  float syncedAngle_ = 0.0f;
};

}  // namespace engine
