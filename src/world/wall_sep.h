// The node between a wall and its static body: it cancels every transform above it, so the
// body sits at the world origin and its boxes are placed in world coordinates. It carries the
// wall's `noImpactPenalty`, because the crash rule reads the flag on the touched body's parent.
#pragma once

#include "engine/node2d.h"
#include "world/impact_penalty.h"

namespace world {

class WallSep : public engine::Node2D, public ImpactPenaltyFlag {
 public:
  WallSep() : engine::Node2D("sep") {}
  // Joins the crash rule's group when the flag is set.
  void markImpactPenalty() { applyImpactPenaltyGroup(*this); }
};

}  // namespace world
