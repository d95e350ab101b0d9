#include "vehicle/truck.h"

#include "vehicle/truck_trailer.h"

namespace vehicle {

Truck::Truck() : engine::RigidBody2D("truck") {}
Truck::~Truck() = default;

TruckTrailer* Truck::rig() const { return dynamic_cast<TruckTrailer*>(parent()); }

void Truck::destroy() {
  if (auto* r = rig())
    r->destroy();
  else
    queueFree();
}

}  // namespace vehicle
