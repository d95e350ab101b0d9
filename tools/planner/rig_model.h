// The planner's kinematic model of the rig: a car-like tractor (steered front axle, fixed rear
// axle) towing a trailer from a fifth wheel a little ahead of the tractor's rear axle, the
// trailer's axle group rolling without slip. Level px and radians (clockwise, y down).
#pragma once

#include <vector>

#include "engine/math.h"

namespace vehicle {
class Truck;
}

namespace planner {

// A box along a body's axis: from `rear` to `front` (px along the heading, measured from the
// body's reference axle), `halfWidth` to each side.
struct AxisBox {
  double rear = 0.0, front = 0.0, halfWidth = 0.0;
};

// A disc of the rig's outline, level px.
struct Disc {
  engine::Vec2 centre{};
  double radius = 0.0;
};

// The rig's proportions, px and radians.
struct RigModel {
  // Front axle to rear axle.
  double wheelbase = 64.0;
  // Fifth wheel ahead of the tractor's rear axle.
  double hitchOffset = 15.0;
  // Fifth wheel to the trailer's axle group.
  double trailerBase = 330.0;
  // Full lock.
  double maxSteer = 0.58;
  // The tractor's outline about its rear axle, the trailer's about its axle group.
  std::vector<AxisBox> tractorBoxes, trailerBoxes;

  // Nose of the tractor ahead of its rear axle and tail of the trailer behind its axle, px.
  double noseAhead() const;
  double tailBehind() const;
  // The largest hitch angle that holds still in reverse at a quarter of the lock's reach to spare:
  // beyond it the steering can no longer fold the rig back quickly.
  double reverseHitchLimit() const;
};

// Where the rig stands: the tractor's rear axle, the two headings.
struct RigState {
  engine::Vec2 rear{};
  double heading = 0.0;
  double trailerHeading = 0.0;

  // Tractor heading minus trailer heading, wrapped.
  double hitch() const { return engine::wrapAngle(heading - trailerHeading); }
  engine::Vec2 kingpin(const RigModel& m) const;
  engine::Vec2 trailerAxle(const RigModel& m) const;
};

// Rolls the rig `distance` px along the tractor's heading (negative: in reverse) with the front
// wheels at `steer` radians (positive turns clockwise), in steps of at most 2 px.
RigState advance(const RigModel& m, const RigState& s, double distance, double steer);

// The rig with its tractor moved to `rear` and `heading`, the trailer dragged along behind its
// kingpin (its axle rolling without slip). Exact for moves short against the trailer's base.
RigState dragTrailer(const RigModel& m, const RigState& s, engine::Vec2 rear, double heading);

// Discs that cover the rig's outline; `out` is cleared first.
void coverDiscs(const RigModel& m, const RigState& s, std::vector<Disc>& out);
// The corners of every box of the outline, level px.
std::vector<engine::Vec2> outlineCorners(const RigModel& m, const RigState& s);

// The model of a live rig, from its bodies, its pins and its collision shapes (the tractor's and
// trailer's own and their kerb detectors'), and the state it stands in now. Positions are in the
// frame of the node that holds the rig (the level).
RigModel modelOf(const vehicle::Truck& truck);
RigState stateOf(const vehicle::Truck& truck);

}  // namespace planner
