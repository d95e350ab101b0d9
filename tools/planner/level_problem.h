// The planning problem of a level in play: the rig's model and start, the bay and the obstacle
// map, all read from the game's own nodes, in the frame of the node that holds the rig.
#pragma once

#include "hybrid_search.h"
#include "obstacle_map.h"
#include "rig_model.h"

namespace vehicle {
class Truck;
}
namespace world {
class Parking;
}

namespace planner {

struct Problem {
  RigModel model;
  RigState start;
  Bay bay;
  ObstacleMap map;
};

// The bay as placed in the level.
Bay bayOf(const world::Parking& parking);
// Reads the problem once the rig is complete (its trailer axle joint made, a few frames in).
Problem problemOf(const vehicle::Truck& truck, const world::Parking& parking);

}  // namespace planner
