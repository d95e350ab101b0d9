// The rig a part hangs under, for the parts that ask for it every frame.
#pragma once

#include "engine/node.h"
#include "engine/weak.h"

namespace vehicle {

class TruckTrailer;

// The part's parent when that is a rig, else null. The cast is made again only when the parent
// changed (a handle to the last one tells, also when it was freed).
class RigHandle {
 public:
  TruckTrailer* get(const engine::Node& part) const;

 private:
  mutable engine::Weak<engine::Node> parent_;
  mutable TruckTrailer* rig_ = nullptr;
};

}  // namespace vehicle
