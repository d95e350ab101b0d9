// The `noImpactPenalty` flag of scenery: the truck's crash rule looks for it on the parent of
// the body or area it touched, and a true flag spares the life.
#pragma once

namespace engine {
class Node;
}

namespace world {

// Flagged scenery also joins this group, which is what the crash rule reads on the parent.
inline constexpr const char* NO_IMPACT_PENALTY_GROUP = "noImpactPenalty";

// Mixed into the scenery nodes that carry the flag (kerbs, walls' `sep`, buildings, statics).
class ImpactPenaltyFlag {
 public:
  virtual ~ImpactPenaltyFlag() = default;
  // True: crashes into this scenery cost no life.
  bool noImpactPenalty = false;

 protected:
  // Puts `self` in NO_IMPACT_PENALTY_GROUP exactly when the flag is set (at start).
  void applyImpactPenaltyGroup(engine::Node& self) const;
};

// True when `node` carries the flag set, or is in NO_IMPACT_PENALTY_GROUP; false for null.
bool hasNoImpactPenalty(const engine::Node* node);

}  // namespace world
