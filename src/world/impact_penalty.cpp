/*
 * Mirrors a scenery flag into a node group and answers the query from either one, so a node
 * without the flag class counts through the group alone.
 */
#include "world/impact_penalty.h"

#include "engine/node.h"

namespace world {

void ImpactPenaltyFlag::applyImpactPenaltyGroup(engine::Node& self) const {
  if (noImpactPenalty)
    self.addToGroup(NO_IMPACT_PENALTY_GROUP);
  else
    self.removeFromGroup(NO_IMPACT_PENALTY_GROUP);
}

bool hasNoImpactPenalty(const engine::Node* node) {
  if (!node) return false;
  const auto* flag = dynamic_cast<const ImpactPenaltyFlag*>(node);
  return (flag && flag->noImpactPenalty) || node->isInGroup(NO_IMPACT_PENALTY_GROUP);
}

}  // namespace world
