// What the scenery asks of the vehicle that touches it. The rig's bodies implement it, so kerbs
// and bays reach the truck without knowing its type.
#pragma once

namespace engine {
class Node;
}

namespace world {

class RigHooks {
 public:
  virtual ~RigHooks() = default;
  // A kerb's detector (`area`) touched this part of the rig; a trailer hands it to its tractor.
  virtual void hit_curb(engine::Node* area) = 0;
  // The bay holds this tractor at rest with nothing on its frame: lock it for good.
  virtual void parkedInBay() {}
};

}  // namespace world
