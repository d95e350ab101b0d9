// Invisible collision: a static body of the author's shape under a node that carries the
// `noImpactPenalty` flag the crash rule reads on the body's parent.
#pragma once

#include "engine/node2d.h"
#include "world/impact_penalty.h"

namespace engine {
class StaticBody2D;
}

namespace world {

class StaticObstacle : public engine::Node2D, public ImpactPenaltyFlag {
 public:
  explicit StaticObstacle(std::string name = "static");

  // The child `staticBody`; shapes are added in the obstacle's frame.
  engine::StaticBody2D* staticBody() const { return body_; }

  // Joins the crash rule's group when the flag is set.
  void ready() override;

 private:
  engine::StaticBody2D* body_ = nullptr;
};

}  // namespace world
