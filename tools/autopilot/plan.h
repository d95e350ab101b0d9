// A level's driving plan: the legs the autopilot drives, each along a guide path, forward (the
// tractor's rear axle follows the path) or in reverse (the trailer's axle follows it). The last
// leg usually ends in the bay. Plans are data (tools/autopilot/plans.json), read at run time.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace autopilot {

// One leg of a plan; the defaults suit a 53 ft trailer at walking pace.
struct Leg {
  // Forward (tractor first) or in reverse.
  bool reverse = true;
  // Guide points, level px: the path runs in straight lines from the guided axle's position at the
  // leg's start through these points, its corners rounded.
  std::vector<engine::Vec2> path;
  // The leg ends in the bay: a straight run along its axis, then the stop.
  bool intoBay = false;
  // With intoBay: after the guide points the path runs straight on the way the guided axle heads
  // at the leg's start, to where that line meets the bay's centre line, and turns in there.
  bool intercept = false;
  // For a bay that is not direct: the end the rig goes in by, +1 for the bay's +x end, -1 for
  // its -x end, 0 for the end nearer the leg's last guide point.
  int bayEnd = 0;
  // Straight run outside the bay's end that the path adds, px.
  double approach = 300.0;
  // Moves the stopping point along the rig's heading in the bay, px (+ towards the nose).
  double stopShift = 0.0;
  // Corners of the guide path become arcs of this radius, px (0: 1.5 times the tightest turn the
  // rig can hold: of the trailer's axle in reverse, of the tractor's rear axle forward).
  double radius = 0.0;
  // Forward: pure-pursuit look-ahead along the path, px (0: 150 or more).
  double lookahead = 0.0;
  // Reverse: the distance over which a lateral offset of the trailer's axle is taken out, px (0:
  // the trailer's base plus 150); the heading error goes three times faster.
  double settle = 0.0;
  // Reverse: the path's curvature is fed forward as its mean over this much path ahead, px, so
  // the hitch angle starts to change before the path bends.
  double anticipate = 150.0;
  // Reverse: the trailer heads back to its path at no more than this angle, radians.
  double approachAngle = 0.5;
  // Largest hitch angle the reverse law asks for, radians; 0: the most the rig's steering can
  // still straighten from quickly (at most 0.8).
  double maxHitch = 0.0;
  // Rate at which the hitch angle is pulled to its command, 1/px of travel.
  double hitchGain = 0.02;
  // Drive without the handbrake: full thrust instead of the walking-pace balance.
  bool fast = false;
  // The leg ends this far before its last point (the coast covers the rest), px.
  double endEarly = 0.0;
  // The path is driven as given, corners and all, and with intoBay its last point is the stop
  // (no approach is added): a planner's path, already drivable.
  bool exact = false;
};

struct Plan {
  std::vector<Leg> legs;
  // Steering inputs closer than this to the law's wish are left alone (input units, 0.05 a frame).
  double steerDeadband = 0.1;
};

// Plans by level key "PACK/levelN"; an error text instead when the file cannot be read.
struct PlanBook {
  std::map<std::string, Plan> plans;
  std::string error;
};

// Reads a plan file (JSON: {"PACK/levelN": {"legs": [...]}}); see --help for the fields.
PlanBook loadPlans(const std::string& path);
// A plan as one line of the plan file's JSON (fields at their defaults left out).
std::string planToJson(const Plan& plan);
// The key of a level in a plan file.
std::string levelKey(const std::string& pack, int index);

}  // namespace autopilot
