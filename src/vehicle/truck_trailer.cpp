#include "vehicle/truck_trailer.h"

#include "engine/deferred.h"
#include "vehicle/truck_placeholder.h"

namespace vehicle {

TruckTrailer::TruckTrailer() : engine::Node2D("truckTrailer") {}
TruckTrailer::~TruckTrailer() = default;

std::unique_ptr<TruckTrailer> TruckTrailer::instantiate() { return std::make_unique<TruckTrailer>(); }

void TruckTrailer::setupByPlaceholder(TruckPlaceholder*) {}

void TruckTrailer::destroy() { queueFree(); }

}  // namespace vehicle
