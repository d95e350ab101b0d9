// The planner's search: hybrid A* over the rig's kinematic state (tractor rear axle x, y, tractor
// heading, trailer heading, direction of travel). Nodes keep their exact state and are merged
// by a grid of bins; each expansion rolls the model a short way forward and back at a few
// steering angles. Costs: length, a change of direction, steering changes, hitch angles near the
// reversing limit and running close to obstacles. The heuristic is the trailer axle's shortest
// way to its parked spot around the obstacles. Near the bay a rollout of the tracker's own final
// law (the trailer back-up law in reverse, pure pursuit forward) along the bay's axis tries to
// finish; the first that ends parked ends the search.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "obstacle_map.h"
#include "rig_model.h"

namespace planner {

// The parking bay, level px.
struct Bay {
  engine::Vec2 centre{};
  // Unit vector of the bay's +x axis (its length).
  engine::Vec2 axis{1.0, 0.0};
  double halfLength = 0.0, halfBreadth = 0.0;
  // The tractor must end facing +axis.
  bool direct = false;
};

struct SearchOptions {
  // Gives up after this many seconds of wall time.
  double timeLimit = 120.0;
  // A progress line goes to `progress` this often, wall seconds (none without a callback).
  double progressEvery = 5.0;
  std::function<void(const std::string&)> progress;
  // Kept clear of every obstacle, px.
  double margin = 10.0;
  // The parked outline keeps this far inside the bay's painted rectangle, px (a bay is only some
  // 25 px longer and 24 px broader than its rig).
  double bayMargin = 3.0;
};

// A stretch driven in one direction: the model's states every few px, the first where the
// stretch starts.
struct Segment {
  bool reverse = false;
  std::vector<RigState> states;
};

struct SearchResult {
  bool ok = false;
  // Why it failed, or a summary.
  std::string message;
  std::vector<Segment> segments;
  size_t expanded = 0;
  double seconds = 0.0;
  // Length driven by the tractor's rear axle, px.
  double length = 0.0;
};

// Where the rig stands parked: centred in the bay, straight, the tractor facing `facing` (+1:
// along the bay's +x axis, -1 against it).
RigState parkedState(const RigModel& m, const Bay& bay, int facing);

// Finds a way from `start` into the bay.
SearchResult search(const RigModel& m, const ObstacleMap& map, const RigState& start, const Bay& bay,
                    const SearchOptions& options = {});

// The tracker's steering for a guided line (level px): in reverse the trailer back-up law that
// keeps the trailer's axle on it, forward pure pursuit of the tractor's rear axle. `direction`
// is the way the guided axle travels along the line through `point`. Radians.
double lineSteering(const RigModel& m, const RigState& s, bool reverse, engine::Vec2 point, engine::Vec2 direction);

}  // namespace planner
