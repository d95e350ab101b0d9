/*
 * Remembers the outcome of casting a part's parent to a rig, a failed cast being kept as null.
 */
#include "vehicle/rig_handle.h"

#include "vehicle/truck_trailer.h"

namespace vehicle {

TruckTrailer* RigHandle::get(const engine::Node& part) const {
  engine::Node* p = part.parent();
  if (!p) return nullptr;
  if (parent_.get() != p) {
    parent_ = engine::Weak<engine::Node>(p);
    rig_ = dynamic_cast<TruckTrailer*>(p);
  }
  return rig_;
}

}  // namespace vehicle
