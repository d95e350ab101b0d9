// A picture of the whole level from above with the autopilot's guide paths and the tracks the
// rig's axles took: for judging a plan by eye.
#pragma once

#include <string>

#include "pilot.h"

namespace autopilot {

// Draws the level of `run` as it stands now, with the flight's paths (yellow), the trailer axle's
// track (cyan) and the tractor rear axle's track (magenta), into a PNG of 1280 x 720 px.
// False, with `error`, when the picture cannot be made.
bool saveOverview(testing_support::LevelRun& run, const Flight& flight, const std::string& file, std::string& error);

}  // namespace autopilot
