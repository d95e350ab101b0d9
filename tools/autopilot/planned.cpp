#include "planned.h"

#include "level_problem.h"

namespace autopilot {

namespace {
// Guide points are kept every this many of the planner's states (4 px apart).
constexpr size_t POINT_EVERY = 4;
// A planned path leaves the tracker little room in the bay (some 12 px to each side): it steers
// to within one key frame's step of its law's wish.
constexpr double PLANNED_DEADBAND = 0.05;
}  // namespace

Plan planFromSearch(const planner::SearchResult& result, const planner::RigModel& model) {
  Plan plan;
  plan.steerDeadband = PLANNED_DEADBAND;
  for (const planner::Segment& segment : result.segments) {
    Leg leg;
    leg.reverse = segment.reverse;
    leg.exact = true;
    const size_t n = segment.states.size();
    for (size_t i = POINT_EVERY; i < n; i += POINT_EVERY) {
      // The last point is added below, so the stop is exact.
      if (i + 1 >= n) break;
      const planner::RigState& s = segment.states[i];
      leg.path.push_back(leg.reverse ? s.trailerAxle(model) : s.rear);
    }
    if (n > 0) leg.path.push_back(leg.reverse ? segment.states.back().trailerAxle(model) : segment.states.back().rear);
    plan.legs.push_back(leg);
  }
  if (!plan.legs.empty()) plan.legs.back().intoBay = true;
  return plan;
}

bool planLevel(vehicle::Truck& truck, world::Parking& bay, const planner::SearchOptions& options, Plan& plan,
               std::string& error) {
  const planner::Problem problem = planner::problemOf(truck, bay);
  const planner::SearchResult result = planner::search(problem.model, problem.map, problem.start, problem.bay, options);
  if (options.progress) options.progress("planner: " + result.message);
  if (!result.ok) {
    error = "planner: " + result.message;
    return false;
  }
  plan = planFromSearch(result, problem.model);
  return true;
}

}  // namespace autopilot
