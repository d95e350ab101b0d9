// The bridge from the planner (tools/planner) to the autopilot: the planner's stretches become
// exact legs, the last one ending in the bay.
#pragma once

#include <string>

#include "hybrid_search.h"
#include "plan.h"

namespace vehicle {
class Truck;
}
namespace world {
class Parking;
}

namespace autopilot {

// One leg per stretch, guide points every few px along the axle the tracker steers by (the
// trailer's in reverse, the tractor's rear axle forward).
Plan planFromSearch(const planner::SearchResult& result, const planner::RigModel& model);

// Plans the level in play from where the rig stands; progress lines and the outcome go to
// stderr when `verbose`. False with the planner's message when it finds no way.
bool planLevel(vehicle::Truck& truck, world::Parking& bay, const planner::SearchOptions& options, Plan& plan,
               std::string& error);

}  // namespace autopilot
