#include "hybrid_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <queue>
#include <unordered_map>

namespace planner {

using engine::Vec2;

namespace {
// One expansion rolls this far, px, checked every SUBSTEP px.
constexpr double STEP = 32.0;
constexpr double SUBSTEP = 4.0;
// Steering angles tried, as shares of full lock.
constexpr double STEER_SHARES[] = {-1.0, -0.6, -0.3, 0.0, 0.3, 0.6, 1.0};
// Bins that merge nodes: px, radians of tractor heading, radians of hitch angle.
constexpr double BIN_XY = 20.0;
constexpr double BIN_HEADING = engine::PI / 36.0;
constexpr double BIN_HITCH = 0.1;
// Going forward the hitch angle may grow to this before the cab comes near the trailer, radians.
constexpr double FORWARD_HITCH = 1.0;
// Reversing keeps within this share of the tracker's hitch limit, so it has some to correct with.
constexpr double REVERSE_HITCH_SHARE = 0.85;
// A change of direction costs as much as this much driving, px, and comes only after a stretch
// of at least MIN_STRETCH px (the tracker stops and starts at each).
constexpr double CUSP_COST = 350.0;
constexpr double MIN_STRETCH = 96.0;
// Reversing costs this much more per px than driving forward (the tracker is less exact).
constexpr double REVERSE_FACTOR = 1.1;
// A change of steering from one expansion to the next, per full lock.
constexpr double STEER_CHANGE_COST = 40.0;
// Hitch angle at the reversing limit costs this much extra per px.
constexpr double HITCH_COST = 0.8;
// Closer than this to an obstacle (beyond the margin), each px costs up to this much extra.
constexpr double SOFT_CLEARANCE = 40.0;
constexpr double CLEARANCE_COST = 1.5;
// The heuristic: the trailer axle's way to the bay times this (greedier than exact).
constexpr double HEURISTIC_WEIGHT = 2.5;
// The trailer's axle needs this share of the trailer's half width clear around it to pass at all.
constexpr double PASSAGE_SHARE = 0.8;
// Finishing: tried from nodes whose guided axle is at most this many rig lengths before its
// parked spot, within FINISH_CONE of the bay's axis (lateral per px along), heading within
// FINISH_HEADING of it and with the hitch angle under FINISH_HITCH.
constexpr double FINISH_REACH = 2.5;
constexpr double FINISH_CONE = 0.6;
constexpr double FINISH_HEADING = 0.7;
constexpr double FINISH_HITCH = 0.5;
// The parked rig: straight and aligned within this, radians.
constexpr double PARKED_ALIGNMENT = 0.06;
// The finish must have the rig settled on the bay's axis (guided axle within SETTLED_OFFSET px,
// headings and hitch within SETTLED_ANGLE) for the last SETTLED_RUN px: the real rig then has a
// straight run to take out what the model got wrong.
constexpr double SETTLED_OFFSET = 3.0;
constexpr double SETTLED_ANGLE = 0.02;
constexpr double SETTLED_RUN = 120.0;
// The tracker's wheels turn at most this much per px at walking pace (0.035 rad a frame, about
// 1.2 px a frame), radians.
constexpr double WHEEL_RATE = 0.03;
// The tracker's final laws (tools/autopilot/pilot.cpp): the reverse law's settling distance
// beyond the trailer's base, heading speed-up, approach angle and hitch gain; pure pursuit's
// shortest look-ahead and its share of the wheelbase.
constexpr double SETTLE_ADD = 150.0;
constexpr double HEADING_SPEEDUP = 3.0;
constexpr double APPROACH_ANGLE = 0.5;
constexpr double HITCH_GAIN = 0.02;
constexpr double LOOKAHEAD = 150.0;
constexpr double LOOKAHEAD_SHARE = 1.2;
// The wall clock is read every this many expansions.
constexpr size_t CLOCK_EVERY = 256;

using Clock = std::chrono::steady_clock;

struct Node {
  RigState s;
  double g = 0.0, f = 0.0;
  int parent = -1;
  bool reverse = false;
  double steer = 0.0;
  // Length of the stretch in the current direction up to here, px.
  double stretch = 0.0;
};

// One way to end: the guided axle (the trailer's in reverse, the tractor's rear axle forward)
// runs along `direction` to `stop`; the parked rig faces `facing`.
struct Finish {
  bool reverse = false;
  int facing = 1;
  Vec2 stop{}, direction{};
};

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The least clearance of the rig's outline beyond its discs' radii, px.
double outlineClearance(const RigModel& m, const ObstacleMap& map, const RigState& s, std::vector<Disc>& discs) {
  coverDiscs(m, s, discs);
  double least = 1e300;
  for (const Disc& d : discs) least = std::min(least, map.clearance(d.centre) - d.radius);
  return least;
}

// The trailer axle's distance to the nearest parked spot around the obstacles, on the map's
// cells, px; cells it cannot pass are far.
class WayHome {
 public:
  WayHome(const ObstacleMap& map, const std::vector<Vec2>& goals, double passage) : map_(map) {
    cost_.assign(static_cast<size_t>(map.cols()) * map.rows(), FAR_AWAY);
    using Item = std::pair<double, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    for (Vec2 g : goals) {
      if (!map.inside(g)) continue;
      const int i = indexOf(g);
      cost_[i] = 0.0;
      open.push({0.0, i});
    }
    const int dc[] = {1, -1, 0, 0, 1, 1, -1, -1}, dr[] = {0, 0, 1, -1, 1, -1, 1, -1};
    while (!open.empty()) {
      const auto [c, i] = open.top();
      open.pop();
      if (c > cost_[i]) continue;
      const int col = i % map.cols(), row = i / map.cols();
      for (int k = 0; k < 8; ++k) {
        const int nc = col + dc[k], nr = row + dr[k];
        if (nc < 0 || nr < 0 || nc >= map.cols() || nr >= map.rows()) continue;
        if (map.clearanceAt(nc, nr) < passage) continue;
        const int j = nr * map.cols() + nc;
        const double step = (k < 4 ? 1.0 : std::sqrt(2.0)) * ObstacleMap::CELL;
        if (c + step < cost_[j]) {
          cost_[j] = c + step;
          open.push({c + step, j});
        }
      }
    }
  }
  double at(Vec2 p) const { return map_.inside(p) ? cost_[indexOf(p)] : FAR_AWAY; }
  static constexpr double FAR_AWAY = 1e12;

 private:
  int indexOf(Vec2 p) const {
    const Vec2 q = (p - map_.low()) / ObstacleMap::CELL;
    return static_cast<int>(q.y) * map_.cols() + static_cast<int>(q.x);
  }
  const ObstacleMap& map_;
  std::vector<double> cost_;
};

uint64_t binOf(const RigState& s, bool reverse) {
  const auto bin = [](double v, double size) { return static_cast<uint64_t>(static_cast<int64_t>(std::floor(v / size)) & 0xFFFF); };
  return bin(s.rear.x, BIN_XY) | bin(s.rear.y, BIN_XY) << 16 | bin(engine::wrapAngle(s.heading) + engine::PI, BIN_HEADING) << 32 |
         bin(s.hitch() + engine::PI, BIN_HITCH) << 48 | static_cast<uint64_t>(reverse) << 63;
}

bool insideBay(const RigModel& m, const Bay& bay, const RigState& s, double margin) {
  const Vec2 across{-bay.axis.y, bay.axis.x};
  for (Vec2 c : outlineCorners(m, s)) {
    const Vec2 d = c - bay.centre;
    if (std::fabs(d.dot(bay.axis)) > bay.halfLength - margin || std::fabs(d.dot(across)) > bay.halfBreadth - margin)
      return false;
  }
  return true;
}
}  // namespace

RigState parkedState(const RigModel& m, const Bay& bay, int facing) {
  const Vec2 u = bay.axis * static_cast<double>(facing);
  // The rig's middle between nose and tail on the bay's centre.
  const double rearFromTail = m.tailBehind() + m.trailerBase - m.hitchOffset;
  const double length = m.noseAhead() + rearFromTail;
  RigState s;
  s.heading = s.trailerHeading = u.angle();
  s.rear = bay.centre + u * (rearFromTail - length / 2.0);
  return s;
}

double lineSteering(const RigModel& m, const RigState& s, bool reverse, Vec2 point, Vec2 direction) {
  const Vec2 right{-direction.y, direction.x};
  if (!reverse) {
    const double ahead = std::max(LOOKAHEAD, LOOKAHEAD_SHARE * m.wheelbase);
    const Vec2 target = point + direction * ((s.rear - point).dot(direction) + ahead);
    const Vec2 to = target - s.rear;
    const double alpha = engine::wrapAngle(to.angle() - s.heading);
    return std::atan(2.0 * m.wheelbase * std::sin(alpha) / std::max(to.length(), 1.0));
  }
  const Vec2 axle = s.trailerAxle(m);
  const double settle = m.trailerBase + SETTLE_ADD;
  const double offset = (axle - point).dot(right);
  const double headingError = engine::wrapAngle(s.trailerHeading + engine::PI - direction.angle());
  const double headingWanted = std::clamp(-offset / settle, -APPROACH_ANGLE, APPROACH_ANGLE);
  const double curvature = -(headingError - headingWanted) / (settle / HEADING_SPEEDUP);
  const double cap = m.reverseHitchLimit();
  const double hitchWanted = std::clamp(-std::atan(m.trailerBase * curvature), -cap, cap);
  const double phi = s.hitch();
  const double tanDelta = m.wheelbase * (std::sin(phi) / m.trailerBase + HITCH_GAIN * (phi - hitchWanted)) /
                          (1.0 - m.hitchOffset * std::cos(phi) / m.trailerBase);
  return std::atan(tanDelta);
}

SearchResult search(const RigModel& m, const ObstacleMap& map, const RigState& start, const Bay& bay,
                    const SearchOptions& options) {
  const Clock::time_point began = Clock::now();
  SearchResult result;
  std::vector<Disc> discs;
  const double reverseHitch = REVERSE_HITCH_SHARE * m.reverseHitchLimit();
  const double rigLength = m.noseAhead() + m.trailerBase - m.hitchOffset + m.tailBehind();
  const auto finishWith = [&](const char* why) {
    result.seconds = seconds(began);
    char text[300];
    std::snprintf(text, sizeof text, "%s (%zu nodes expanded in %.1f s)", why, result.expanded, result.seconds);
    result.message = text;
    return result;
  };

  // The ways to end, and the trailer axle's parked spots.
  std::vector<Finish> finishes;
  std::vector<Vec2> homes;
  for (int facing : {1, -1}) {
    if (bay.direct && facing < 0) continue;
    const RigState parked = parkedState(m, bay, facing);
    const Vec2 u = bay.axis * static_cast<double>(facing);
    finishes.push_back({true, facing, parked.trailerAxle(m), u * -1.0});
    finishes.push_back({false, facing, parked.rear, u});
    homes.push_back(parked.trailerAxle(m));
  }
  if (outlineClearance(m, map, start, discs) < 0.0) return finishWith("the rig's start stand touches an obstacle");
  double trailerHalfWidth = 0.0;
  for (const AxisBox& b : m.trailerBoxes) trailerHalfWidth = std::max(trailerHalfWidth, b.halfWidth);
  const WayHome home(map, homes, PASSAGE_SHARE * trailerHalfWidth);
  if (home.at(start.trailerAxle(m)) >= WayHome::FAR_AWAY)
    return finishWith("no way to the bay: no passage wide enough for the trailer joins the start to the bay");

  // Tries the tracker's final law from s; on success `tail` holds its states.
  const auto tryFinish = [&](const RigState& s, const Finish& fin, std::vector<RigState>& tail) {
    const Vec2 guided = fin.reverse ? s.trailerAxle(m) : s.rear;
    const double before = (fin.stop - guided).dot(fin.direction);
    const double lateral = std::fabs((guided - fin.stop).cross(fin.direction));
    const Vec2 moving = Vec2::fromAngle(fin.reverse ? s.trailerHeading : s.heading) * (fin.reverse ? -1.0 : 1.0);
    if (before < 0.0 || before > FINISH_REACH * rigLength || lateral > FINISH_CONE * before + 20.0) return false;
    if (std::fabs(engine::wrapAngle(moving.angle() - fin.direction.angle())) > FINISH_HEADING) return false;
    if (std::fabs(s.hitch()) > FINISH_HITCH) return false;
    tail.clear();
    RigState r = s;
    double wheel = 0.0, driven = 0.0, settledFrom = -1.0;
    const double limit = 1.5 * before + 200.0;
    const double axisAngle = (fin.direction * (fin.reverse ? -1.0 : 1.0)).angle();
    while (true) {
      const Vec2 at = fin.reverse ? r.trailerAxle(m) : r.rear;
      const double left = (fin.stop - at).dot(fin.direction);
      if (left <= 0.0) break;
      const bool settled = std::fabs((at - fin.stop).cross(fin.direction)) < SETTLED_OFFSET &&
                           std::fabs(engine::wrapAngle(r.trailerHeading - axisAngle)) < SETTLED_ANGLE &&
                           std::fabs(r.hitch()) < SETTLED_ANGLE;
      if (!settled) settledFrom = -1.0;
      else if (settledFrom < 0.0) settledFrom = left;
      const double want = std::clamp(lineSteering(m, r, fin.reverse, fin.stop, fin.direction), -m.maxSteer, m.maxSteer);
      wheel += std::clamp(want - wheel, -WHEEL_RATE * SUBSTEP, WHEEL_RATE * SUBSTEP);
      r = advance(m, r, fin.reverse ? -SUBSTEP : SUBSTEP, wheel);
      driven += SUBSTEP;
      if (driven > limit || std::fabs(r.hitch()) > (fin.reverse ? m.reverseHitchLimit() : FORWARD_HITCH)) return false;
      if (outlineClearance(m, map, r, discs) < options.margin) return false;
      tail.push_back(r);
    }
    if (settledFrom < SETTLED_RUN) return false;
    const double facingAngle = (bay.axis * static_cast<double>(fin.facing)).angle();
    return std::fabs(r.hitch()) < PARKED_ALIGNMENT && std::fabs(engine::wrapAngle(r.heading - facingAngle)) < PARKED_ALIGNMENT &&
           insideBay(m, bay, r, options.bayMargin);
  };

  std::vector<Node> nodes;
  std::unordered_map<uint64_t, double> bestG;
  std::unordered_map<uint64_t, bool> closed;
  using Item = std::pair<double, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  const auto heuristic = [&](const RigState& s) { return HEURISTIC_WEIGHT * home.at(s.trailerAxle(m)); };
  for (bool reverse : {false, true}) {
    Node n;
    n.s = start;
    n.reverse = reverse;
    n.stretch = MIN_STRETCH;
    n.f = heuristic(start);
    nodes.push_back(n);
    open.push({n.f, static_cast<int>(nodes.size()) - 1});
  }
  double nextReport = options.progressEvery;
  std::vector<RigState> tail;
  int goal = -1;
  Finish used;
  while (!open.empty() && goal < 0) {
    const int at = open.top().second;
    open.pop();
    const Node node = nodes[at];
    const uint64_t key = binOf(node.s, node.reverse);
    if (closed[key]) continue;
    closed[key] = true;
    ++result.expanded;
    if (result.expanded % CLOCK_EVERY == 0) {
      const double t = seconds(began);
      if (t > options.timeLimit) {
        char why[120];
        std::snprintf(why, sizeof why, "gave up after the time limit of %.0f s without a way into the bay", options.timeLimit);
        return finishWith(why);
      }
      if (options.progress && t >= nextReport) {
        char line[160];
        std::snprintf(line, sizeof line, "planner: %zu nodes expanded, %zu open, %.1f s, best guess %.0f px from the bay",
                      result.expanded, open.size(), t, home.at(node.s.trailerAxle(m)));
        options.progress(line);
        nextReport += options.progressEvery;
      }
    }
    for (const Finish& fin : finishes) {
      if (fin.reverse != node.reverse && node.stretch < MIN_STRETCH) continue;
      if (tryFinish(node.s, fin, tail)) {
        goal = at;
        used = fin;
        break;
      }
    }
    if (goal >= 0) break;
    for (bool reverse : {false, true}) {
      const bool cusp = reverse != node.reverse;
      if (cusp && node.stretch < MIN_STRETCH) continue;
      for (double share : STEER_SHARES) {
        const double steer = share * m.maxSteer;
        RigState s = node.s;
        double least = 1e300;
        bool ok = true;
        for (double d = 0.0; d < STEP && ok; d += SUBSTEP) {
          const double before = std::fabs(s.hitch());
          s = advance(m, s, reverse ? -SUBSTEP : SUBSTEP, steer);
          const double hitch = std::fabs(s.hitch());
          // In reverse the hitch may exceed the limit only while it is coming back down.
          if (reverse ? (hitch > reverseHitch && hitch >= before) : hitch > FORWARD_HITCH) ok = false;
          least = std::min(least, outlineClearance(m, map, s, discs) - options.margin);
          if (least < 0.0) ok = false;
        }
        if (!ok) continue;
        const uint64_t k = binOf(s, reverse);
        if (closed.count(k) && closed[k]) continue;
        const double hitchShare = std::fabs(s.hitch()) / m.reverseHitchLimit();
        double cost = STEP * (reverse ? REVERSE_FACTOR : 1.0);
        cost += STEER_CHANGE_COST * std::fabs(steer - node.steer) / m.maxSteer;
        cost += STEP * HITCH_COST * hitchShare * hitchShare;
        if (least < SOFT_CLEARANCE) cost += STEP * CLEARANCE_COST * (1.0 - least / SOFT_CLEARANCE);
        if (cusp && node.parent >= 0) cost += CUSP_COST;
        const double g = node.g + cost;
        auto best = bestG.find(k);
        if (best != bestG.end() && best->second <= g) continue;
        bestG[k] = g;
        Node n;
        n.s = s;
        n.g = g;
        n.f = g + heuristic(s);
        n.parent = at;
        n.reverse = reverse;
        n.steer = steer;
        n.stretch = cusp ? STEP : node.stretch + STEP;
        nodes.push_back(n);
        open.push({n.f, static_cast<int>(nodes.size()) - 1});
      }
    }
  }
  if (goal < 0) return finishWith("no way into the bay: every reachable state was tried");

  // The chain of nodes, rolled again in substeps, then the finish.
  std::vector<int> chain;
  for (int i = goal; i >= 0; i = nodes[i].parent) chain.push_back(i);
  std::reverse(chain.begin(), chain.end());
  auto extend = [&](bool reverse, const RigState& from, const std::vector<RigState>& states) {
    if (result.segments.empty() || result.segments.back().reverse != reverse) result.segments.push_back({reverse, {from}});
    for (const RigState& s : states) result.segments.back().states.push_back(s);
    result.length += SUBSTEP * static_cast<double>(states.size());
  };
  for (size_t i = 1; i < chain.size(); ++i) {
    const Node& n = nodes[chain[i]];
    std::vector<RigState> states;
    RigState s = nodes[n.parent].s;
    for (double d = 0.0; d < STEP; d += SUBSTEP) states.push_back(s = advance(m, s, n.reverse ? -SUBSTEP : SUBSTEP, n.steer));
    extend(n.reverse, nodes[n.parent].s, states);
  }
  extend(used.reverse, nodes[goal].s, tail);
  result.ok = true;
  result.seconds = seconds(began);
  int cusps = static_cast<int>(result.segments.size()) - 1;
  char text[200];
  std::snprintf(text, sizeof text, "planned %.0f px in %zu stretch%s (%d change%s of direction), %s into the bay; %zu nodes in %.2f s",
                result.length, result.segments.size(), result.segments.size() == 1 ? "" : "es", cusps, cusps == 1 ? "" : "s",
                used.reverse ? "backing" : "driving forward", result.expanded, result.seconds);
  result.message = text;
  return result;
}

}  // namespace planner
