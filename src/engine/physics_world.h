// The physics world over Box2D: owns the b2World, steps it on every physics tick, keeps the
// nodes' transforms in step with their bodies and hands contacts to signals after the step.
// Top-down, so there is no gravity. Everything outside this layer works in pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/collision_object_2d.h"
#include "engine/math.h"
#include "engine/ray_hit.h"

class b2World;

namespace engine {

class PhysicsBody2D;
class Area2D;
class PinJoint2D;

class PhysicsWorld {
 public:
  // Solver passes per step: Box2D's recommended counts, plenty for a five-body chain.
  static constexpr int VELOCITY_ITERATIONS = 8;
  static constexpr int POSITION_ITERATIONS = 3;
  // Damping for bodies whose own value is negative, in 1/s.
  static constexpr double DEFAULT_LINEAR_DAMPING = 0.1;
  static constexpr double DEFAULT_ANGULAR_DAMPING = 1.0;

  // An empty world without gravity; the scene tree makes it on first use.
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Advances by dt game seconds: pending joints, every body's pre-step hook and moved
  // nodes, areas following their nodes, the Box2D step, node transforms from bodies, then
  // the contacts and area reports gathered during the step. Same inputs, same result.
  void step(double dt);

  // World damping in 1/s, used by bodies whose own damping is negative.
  double defaultLinearDamping() const { return defaultLinearDamping_; }
  void setDefaultLinearDamping(double damping);
  double defaultAngularDamping() const { return defaultAngularDamping_; }
  void setDefaultAngularDamping(double damping);

  // Bodies with a shape containing the global point (px) whose layer meets `mask`, in the
  // order Box2D finds them, each once. Sensor shapes count; areas do not. Nodes moved since
  // the last step are found where they were.
  std::vector<PhysicsBody2D*> queryPoint(Vec2 point, uint32_t mask = ALL_LAYERS) const;
  // The nearest non-sensor body shape the segment from -> to (global px) crosses.
  std::optional<RayHit> raycast(Vec2 from, Vec2 to, uint32_t mask = ALL_LAYERS) const;

  // From now on nothing is announced (the tree is being destroyed); lists are still kept.
  void shutDown() { quiet_ = true; }
  bool isShutDown() const { return quiet_; }

  // Steps taken since the world was made.
  uint64_t stepCount() const { return steps_; }
  // Bodies and areas in the world now.
  size_t bodyCount() const;
  size_t areaCount() const;
  // A hash of every body's position, angle and velocities (bit-exact); equal runs give
  // equal hashes.
  uint64_t stateHash() const;

  // Box2D's step timers, which fill b2World::GetProfile with a clock read at every timer of every
  // step. Off from the start: nothing reads the profile, and the reads cost about a fifth of a
  // frame. A benchmark turns them on to measure stock Box2D. Process-wide.
  static void setBox2dTimers(bool on);
  static bool box2dTimers();

  // Runs right before (true) and right after (false) every Box2D step. Empty in the game; a
  // benchmark sets it to see what the game changes in the world between steps.
  void setStepWatcher(std::function<void(bool before)> watcher);

  // Physics-layer interface below; game code has no use for it.
  b2World& box2d();
  void addBody(PhysicsBody2D* body);
  void removeBody(PhysicsBody2D* body);
  // A body in the world changed its mode or got or lost its pre-step hook.
  void bodyListsChanged();
  void addArea(Area2D* area);
  void removeArea(Area2D* area);
  void addJoint(PinJoint2D* joint);
  void removeJoint(PinJoint2D* joint);
  // A joint that could not be made yet; the world retries before every step.
  void jointPending() { jointsPending_ = true; }
  // An object is about to lose its Box2D body: its joints go, queued events and
  // announcements about it are dropped. Returns the objects whose "entered" announcement
  // of it was still due (they need no "exited" either). Box2D's own end-of-contact calls
  // during the removal are ignored.
  std::vector<CollisionObject2D*> objectLeaving(CollisionObject2D* object);
  // The shared frame of a Node2D with collision objects below it, made on first use; every
  // acquire is matched by a release, and the frame goes with its last user.
  ParentFrame* acquireFrame(Node2D* node);
  void releaseFrame(ParentFrame* frame);
  FrameClock& frameClock() { return clock_; }
  // Every body, then every area, in the order they entered.
  void forEachObject(const std::function<void(CollisionObject2D*)>& fn);

 private:
  struct Impl;
  void deliverEvents();
  void createPendingJoints();

  std::unique_ptr<Impl> impl_;
  FrameClock clock_;
  double defaultLinearDamping_ = DEFAULT_LINEAR_DAMPING;
  double defaultAngularDamping_ = DEFAULT_ANGULAR_DAMPING;
  uint64_t steps_ = 0;
  bool jointsPending_ = false;
  bool quiet_ = false;
};

}  // namespace engine
