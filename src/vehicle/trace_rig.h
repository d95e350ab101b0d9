// The rig's state for the --trace lines: x, y, rotation and velocity of the five bodies in
// level coordinates (the rig's parent's frame, px, radians, px/s) and the truck's driving figures.
#pragma once

#include <nlohmann/json.hpp>

namespace vehicle {

class TruckTrailer;

// {"truck": {"x","y","rotation","vx","vy"}, "trailer", "motor", "truckBack", "trailerBack",
//  "thrust", "wheelsDir", "speed", "numLifes", "parked", "goalLocked"}; a body not there yet is null.
nlohmann::json traceRig(const TruckTrailer& rig);

}  // namespace vehicle
