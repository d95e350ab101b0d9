// The tractor-trailer as a kinematic model: where the trailer's axle goes for a steering angle
// and a speed, with no physics stepped. Pure functions, so the reversing guide, the tests and
// tools (a motion planner) share one model.
#pragma once

#include <vector>

#include "engine/math.h"

namespace vehicle {

// The rig's measures for the model, level px. Read them off a live rig with rigGeometryOf().
struct RigGeometry {
  // Drive axle to steered axle, px (> 0).
  double wheelbase = 0.0;
  // Fifth wheel ahead of the drive axle, px (negative when it sits behind).
  double hitchOffset = 0.0;
  // Fifth wheel to the trailer's axle group, px (> 0).
  double trailerLength = 0.0;
};

// Where the rig stands: the tractor's drive axle (level px), the tractor's and the trailer's
// headings (radians, clockwise, 0 toward +x).
struct RigPose {
  engine::Vec2 rearAxle{};
  double heading = 0.0;
  double trailerHeading = 0.0;
};

// One point of a predicted path.
struct TrailerSample {
  // Seconds from now.
  double time = 0.0;
  // The tractor's pose then.
  RigPose pose;
  // The trailer's axle, level px.
  engine::Vec2 trailerAxle{};
  // Tractor heading minus trailer heading, radians in -pi..pi; 0 when straight.
  double hitchAngle = 0.0;
};

// The trailer's axle of a pose.
engine::Vec2 trailerAxleOf(const RigGeometry& geometry, const RigPose& pose);

// Integrates the model from `start` for `seconds` at a fixed steered-wheel angle `steer`
// (radians, positive right) and a fixed signed speed of the drive axle along the heading
// (px/s, negative reversing). One sample every `sampleEvery` seconds, the first at time 0.
std::vector<TrailerSample> predictRigPath(const RigGeometry& geometry, const RigPose& start, double steer,
                                          double speed, double seconds, double sampleEvery);

// The hitch angle the rig settles at when it drives round at full lock `maxSteer`. Reversing
// with the trailer folded further than this, no steering straightens it again: a jackknife.
double jackknifeAngle(const RigGeometry& geometry, double maxSteer);

}  // namespace vehicle
