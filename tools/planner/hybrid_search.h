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
  double timeLimit = 300.0;
  // A progress line goes to `progress` this often, wall seconds (none without a callback).
  double progressEvery = 5.0;
  std::function<void(const std::string&)> progress;
  // Kept clear of every obstacle, px.
  double margin = 10.0;
  // Closer than this to an obstacle (beyond the margin), px, each px driven costs up to
  // `clearanceCost` px extra.
  double softClearance = 40.0;
  double clearanceCost = 1.5;
  // The same on the final law's run into the bay, where the tracker is at its most exact: a
  // dock's cones stand on its lines, some 13 px beside a trailer in the middle.
  double finishMargin = 4.0;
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

// Coins to take on the way, and the map once all are taken and the coin gates have opened.
struct CoinRound {
  std::vector<engine::Vec2> coins;
  const ObstacleMap* openMap = nullptr;
};

// Finds a way from `start` into the bay.
SearchResult search(const RigModel& m, const ObstacleMap& map, const RigState& start, const Bay& bay,
                    const SearchOptions& options = {});
// The same, taking every coin of `round` first (in the order of the shortest round) with the
// gates standing in `map`, then into the bay on the open map.
SearchResult search(const RigModel& m, const ObstacleMap& map, const RigState& start, const Bay& bay,
                    const SearchOptions& options, const CoinRound& round);

// The tracker's steering for a guided line (level px): in reverse the trailer back-up law that
// keeps the trailer's axle on it, forward pure pursuit of the tractor's rear axle. `direction`
// is the way the guided axle travels along the line through `point`; `tightness` shortens the
// settling distance and the look-ahead by that factor. Radians.
double lineSteering(const RigModel& m, const RigState& s, bool reverse, engine::Vec2 point, engine::Vec2 direction,
                    double tightness = 1.0);

}  // namespace planner
