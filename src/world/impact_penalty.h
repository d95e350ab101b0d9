// The `noImpactPenalty` flag of scenery: the truck's crash rule looks for it on the parent of
// the body or area it touched, and a true flag spares the life.
#pragma once

namespace engine {
class Node;
}

namespace world {

// Mixed into the scenery nodes that carry the flag (kerbs, walls' `sep`, buildings, statics).
class ImpactPenaltyFlag {
 public:
  virtual ~ImpactPenaltyFlag() = default;
  // True: crashes into this scenery cost no life.
  bool noImpactPenalty = false;
};

// True when `node` carries the flag and it is set; false for null and for every other node.
bool hasNoImpactPenalty(const engine::Node* node);

}  // namespace world
