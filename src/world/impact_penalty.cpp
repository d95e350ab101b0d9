#include "world/impact_penalty.h"

#include "engine/node.h"

namespace world {

bool hasNoImpactPenalty(const engine::Node* node) {
  const auto* flag = dynamic_cast<const ImpactPenaltyFlag*>(node);
  return flag && flag->noImpactPenalty;
}

}  // namespace world
