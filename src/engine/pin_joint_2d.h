// A pin (revolute) joint: holds a point of body A and a point of body B together and lets
// both turn about it. The point is this node's global position when the joint is made.
#pragma once

#include <string>

#include "engine/node2d.h"
#include "engine/weak.h"

class b2Joint;

namespace engine {

class PhysicsBody2D;
class PhysicsWorld;

class PinJoint2D : public Node2D {
 public:
  // An unjoined pin; place it, then setBodies.
  explicit PinJoint2D(std::string name = "PinJoint2D");
  ~PinJoint2D() override;

  // The joined bodies (empty when cleared or freed).
  Weak<PhysicsBody2D> nodeA() const { return nodeA_; }
  Weak<PhysicsBody2D> nodeB() const { return nodeB_; }
  // Joins two bodies (replacing any earlier pair). The joint is made at once when this node
  // and both bodies are in the tree, else as soon as they all are, pinning at this node's
  // global position at that moment. A body that leaves the tree drops the joint.
  void setBodies(PhysicsBody2D* a, PhysicsBody2D* b);
  // Unjoins; the bodies move freely until setBodies.
  void clearBodies();

  // Whether the two joined bodies collide with each other (default false).
  bool collideConnected() const { return collideConnected_; }
  // Remakes an existing joint with the new setting.
  void setCollideConnected(bool on);

  // True while the Box2D joint exists.
  bool isJoined() const { return joint_ != nullptr; }

  // Physics-layer interface below; game code has no use for it.
  // Makes the Box2D joint when everything it needs is in the world. True when joined.
  bool tryJoin();
  // True when both bodies are set but the joint is not made yet.
  bool isWaiting() const;
  // Destroys the Box2D joint (if any); with `body` set, only when it joins that body.
  void unjoin(const PhysicsBody2D* body = nullptr);

 protected:
  void enterTree() final;
  void exitTree() final;

 private:
  PhysicsWorld* world_ = nullptr;
  Weak<PhysicsBody2D> nodeA_;
  Weak<PhysicsBody2D> nodeB_;
  bool collideConnected_ = false;
  b2Joint* joint_ = nullptr;
};

}  // namespace engine
