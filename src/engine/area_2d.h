// A trigger area: sensor shapes that report bodies and other areas entering and leaving.
// It follows its node (and the node's ancestors, so an area inside a body moves with it).
#pragma once

#include <string>
#include <vector>

#include "engine/collision_object_2d.h"
#include "engine/signal.h"

namespace engine {

class PhysicsBody2D;

class Area2D : public CollisionObject2D {
 public:
  // Monitoring, on layer and mask DEFAULT_LAYER; add shapes to give it extent.
  explicit Area2D(std::string name = "Area2D");

  // Whether the area detects and reports (default true). Turning it off reports its
  // overlaps as exited at once; turning it on reports those of the moment as entered, and
  // bodies it could not see meanwhile from the next step. Another area that monitors still
  // sees this one.
  bool monitoring() const { return monitoring_; }
  void setMonitoring(bool on);

  // Bodies overlapping now, in the order they entered.
  std::vector<PhysicsBody2D*> overlappingBodies() const;
  // Areas overlapping now, in the order they entered.
  std::vector<Area2D*> overlappingAreas() const;
  // Whether the body or area `other` overlaps this area now.
  bool overlaps(const Node* other) const;

  // Reported after the step; a body or area leaving the tree is reported as it leaves.
  Signal<Node*> bodyEntered;
  Signal<Node*> bodyExited;
  Signal<Node*> areaEntered;
  Signal<Node*> areaExited;

  // Physics-layer interface below; game code has no use for it.
  bool tracks(const CollisionObject2D& other) const override;
  void emitEntered(CollisionObject2D* other) override;
  void emitExited(CollisionObject2D* other) override;
  // Moves the sensor body to the node when the node or an ancestor moved.
  void follow();

 protected:
  void fillBodyDef(b2BodyDef& def) const override;
  bool shapesAreSolid() const override { return false; }
  void joinWorld() override;
  void leaveWorld() override;

 private:
  bool monitoring_ = true;
};

}  // namespace engine
