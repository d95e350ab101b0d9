#include "vehicle/truck_placeholder.h"

namespace vehicle {

TruckPlaceholder::TruckPlaceholder() : engine::Node2D("truckPlaceholder") {}

// In play the stand itself is never seen; the rig stands on it.
void TruckPlaceholder::ready() { visible = false; }

}  // namespace vehicle
