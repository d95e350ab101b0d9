// The motion planner: its obstacle map, its kinematic model against the game's own physics, and
// its search on small yards (a way in, a direct bay's facing, a yard with no way in).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "game_harness.h"
#include "hybrid_search.h"
#include "input_events.h"
#include "level_problem.h"
#include "obstacle_map.h"
#include "pilot.h"
#include "rig_model.h"
#include "engine/input.h"
#include "vehicle/truck.h"
#include "world/parking.h"

namespace planner {
namespace {

using engine::Vec2;

// A model with the proportions of the shipped rig with a 53 ft trailer.
RigModel rig53() {
  RigModel m;
  m.wheelbase = 128.0;
  m.hitchOffset = 15.0;
  m.trailerBase = 337.0;
  m.maxSteer = 0.58;
  m.tractorBoxes = {{-22.5, 110.5, 31.5}};
  m.trailerBoxes = {{-100.0, 317.0, 33.0}};
  return m;
}

// PACK/level0 under `dir`: open ground `tilesWide` 32 px tiles wide and 48 high, the rig at
// `truck`, a bay with the given box fields (JSON).
void writeOpenLevel(const testing_support::TempDir& dir, int tilesWide, Vec2 truck, const std::string& bayBox) {
  const auto pack = dir.path() / "Resources" / "levels" / "PACK";
  std::filesystem::create_directories(pack);
  std::ofstream(pack / "level0.tmj")
      << R"({"type":"map","version":"1.8","orientation":"orthogonal","width":)" << tilesWide
      << R"(,"height":48,"tilewidth":32,"tileheight":32,"properties":[{"name":"info","type":"string","value":""}],
    "layers":[{"id":1,"name":"level","type":"objectgroup","objects":[
      {"id":1,"name":"truckPlaceholder","type":"truckPlaceholder","point":true,"x":)"
      << truck.x << R"(,"y":)" << truck.y << R"(},
      {"id":2,"name":"parking","type":"parking",)" << bayBox << "}]}]}";
}

// An empty yard of `size` px with `walls` (low and high corners) blocked.
ObstacleMap yard(Vec2 size, const std::vector<std::pair<Vec2, Vec2>>& walls = {}) {
  ObstacleMap map({0, 0}, size);
  for (const auto& [lo, hi] : walls) map.blockRect(lo, hi);
  map.finish();
  return map;
}

TEST(ObstacleMap, ClearanceIsTheDistanceToTheNearestBlockedEdge) {
  const ObstacleMap map = yard({800, 600}, {{{300, 200}, {400, 300}}});
  struct Case {
    Vec2 at;
    double expected;
  };
  // Beside a side, off a corner, inside the block, near the map's own edge.
  const Case cases[] = {{{500, 250}, 100.0}, {{450, 350}, std::sqrt(2.0) * 50.0}, {{350, 250}, 0.0}, {{600, 30}, 30.0 - ObstacleMap::CELL}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << ", " << c.at.y);
    EXPECT_NEAR(map.clearance(c.at), c.expected, 1.5 * ObstacleMap::CELL);
    EXPECT_LE(map.clearance(c.at), c.expected + 0.5);
  }
  EXPECT_EQ(map.clearance({-10, 300}), 0.0);
}

// Drives the real rig on open ground, forward and in reverse with the wheels turned, and checks
// the model's two halves against it: the tractor turns by tan(wheels) / wheelbase per px its rear
// axle rolls, and the trailer, dragged along the tractor's real path, swings as the real one.
TEST(RigModelAgainstPhysics, TractorTurnAndTrailerSwingMatchTheSimulation) {
  testing_support::TempDir dir;
  writeOpenLevel(dir, 64, {1000, 700}, R"("x":100,"y":1400,"width":300,"height":90)");
  struct Case {
    const char* name;
    const char* pedal;
    const char* steer;
    int steerFrames;
    // Share by which the real turn may differ from the rule.
    double turnTolerance;
  };
  // Backing, the trailer's push at the kingpin turns the tractor some 15 % more than its wheels
  // alone would; the tracker's closed loop takes that out.
  const Case cases[] = {{"forward, right turn", "ui_up", "ui_right", 12, 0.1}, {"reverse, left turn", "ui_down", "ui_left", 4, 0.25}};
  // The yaw rate is compared once the rig rolls steadily, from this frame on.
  constexpr int STEADY = 90;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Input::get().reset();
    testing_support::GameHarness h(dir.str());
    h.loadLevel("PACK", 0);
    h.step(30);
    vehicle::Truck* truck = h.gui().currentTruck();
    ASSERT_NE(truck, nullptr);
    ASSERT_FALSE(h.tree().paused());
    const RigModel m = modelOf(*truck);
    RigState dragged = stateOf(*truck);
    h.push(testing_support::events::action(c.pedal, true));
    h.push(testing_support::events::action("ui_handbrake", true));
    h.push(testing_support::events::action(c.steer, true));
    double rolled = 0.0, turned = 0.0, predicted = 0.0, wheel = truck->wheelsDir;
    for (int f = 0; f < 360; ++f) {
      if (f == c.steerFrames) h.push(testing_support::events::action(c.steer, false));
      const RigState before = stateOf(*truck);
      h.step();
      const RigState now = stateOf(*truck);
      const double d = (now.rear - before.rear).dot(Vec2::fromAngle(before.heading));
      if (f >= STEADY) {
        // The motor pushes with the wheels the truck set in the frame before.
        rolled += std::fabs(d);
        turned += engine::wrapAngle(now.heading - before.heading);
        predicted += d * std::tan(wheel) / m.wheelbase;
      }
      wheel = truck->wheelsDir;
      dragged = dragTrailer(m, dragged, now.rear, now.heading);
    }
    const RigState real = stateOf(*truck);
    ASSERT_GT(rolled, 250.0);
    EXPECT_GT(std::fabs(real.hitch()), 0.2);
    EXPECT_NEAR(turned, predicted, c.turnTolerance * std::fabs(predicted));
    EXPECT_NEAR(engine::wrapAngle(dragged.trailerHeading - real.trailerHeading), 0.0, 0.02);
  }
}

// In a corridor too narrow to turn the rig round, backing straight into the bay ends with the
// tractor facing +x. The planned way is collision-free in the model and ends parked; a direct bay
// that wants the tractor facing -x is never entered the wrong way.
TEST(Search, ParksCollisionFreeAndNeverTheWrongWayIntoADirectBay) {
  const RigModel m = rig53();
  const ObstacleMap map = yard({2400, 1200}, {{{0, 0}, {2400, 480}}, {{0, 720}, {2400, 1200}}});
  struct Case {
    const char* name;
    bool direct;
    // The bay's +x axis points this way.
    double bayRotation;
    bool solvable;
  };
  const Case cases[] = {{"either way", false, engine::PI, true},
                        {"direct, facing the way the rig backs in", true, 0.0, true},
                        {"direct, facing the other way", true, engine::PI, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RigState start;
    start.rear = {2000, 600};
    Bay bay;
    bay.centre = {1100, 600};
    bay.axis = Vec2::fromAngle(c.bayRotation);
    bay.halfLength = 275.0;
    bay.halfBreadth = 45.0;
    bay.direct = c.direct;
    SearchOptions options;
    options.timeLimit = 5.0;
    const SearchResult r = search(m, map, start, bay, options);
    ASSERT_EQ(r.ok, c.solvable) << r.message;
    if (!r.ok) continue;
    std::vector<Disc> discs;
    for (const Segment& seg : r.segments) {
      for (const RigState& s : seg.states) {
        coverDiscs(m, s, discs);
        for (const Disc& d : discs) ASSERT_GE(map.clearance(d.centre), d.radius) << "at " << s.rear.x << ", " << s.rear.y;
      }
    }
    const RigState end = r.segments.back().states.back();
    const Vec2 across{-bay.axis.y, bay.axis.x};
    for (Vec2 corner : outlineCorners(m, end)) {
      EXPECT_LE(std::fabs((corner - bay.centre).dot(bay.axis)), bay.halfLength);
      EXPECT_LE(std::fabs((corner - bay.centre).dot(across)), bay.halfBreadth);
    }
    if (c.direct) {
      EXPECT_GT(Vec2::fromAngle(end.heading).dot(bay.axis), 0.99);
    }
  }
}

// A gate shuts the lane to the bay until the coin off to the side is taken: the search must go
// round by the coin first, and is refused without it.
TEST(Search, TakesTheCoinsBeforeAGatedBay) {
  const RigModel m = rig53();
  const Vec2 size{2800, 1600};
  const ObstacleMap gated = yard(size, {{{1480, 0}, {1520, 1600}}});
  const ObstacleMap open = yard(size);
  RigState start;
  start.rear = {2050, 500};
  start.heading = start.trailerHeading = engine::PI;
  Bay bay;
  bay.centre = {700, 500};
  bay.axis = Vec2::fromAngle(engine::PI);
  bay.halfLength = 275.0;
  bay.halfBreadth = 45.0;
  const Vec2 coin{1750, 700};
  SearchOptions options;
  options.timeLimit = 60.0;
  const SearchResult without = search(m, gated, start, bay, options);
  EXPECT_FALSE(without.ok);
  EXPECT_NE(without.message.find("no way to the bay"), std::string::npos) << without.message;

  const SearchResult r = search(m, gated, start, bay, options, CoinRound{{coin}, &open});
  ASSERT_TRUE(r.ok) << r.message;
  // The coin passes under the rig's centre line (trailer axle to kingpin, rear axle to nose)
  // before the rig first reaches the gate.
  const auto fromSegment = [](Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const double t = std::clamp((p - a).dot(ab) / ab.lengthSquared(), 0.0, 1.0);
    return (a + ab * t - p).length();
  };
  bool taken = false;
  for (const Segment& seg : r.segments)
    for (const RigState& s : seg.states) {
      const Vec2 nose = s.rear + Vec2::fromAngle(s.heading) * m.noseAhead();
      taken = taken || fromSegment(coin, s.trailerAxle(m), s.kingpin(m)) < 20.0 || fromSegment(coin, s.rear, nose) < 20.0;
      if (!taken) {
        ASSERT_GT(s.rear.x, 1520.0) << "through the gate before the coin";
      }
    }
  EXPECT_TRUE(taken);
  const RigState end = r.segments.back().states.back();
  EXPECT_LT((end.trailerAxle(m) - bay.centre).length(), bay.halfLength);
}

TEST(Search, GivesUpWithAClearMessage) {
  const RigModel m = rig53();
  RigState start;
  start.rear = {600, 400};
  Bay bay;
  bay.centre = {1800, 1200};
  bay.halfLength = 275.0;
  bay.halfBreadth = 45.0;
  struct Case {
    const char* name;
    ObstacleMap map;
    double timeLimit;
    const char* message;
  };
  // Walled in all round; a way that exists but takes longer than the time allowed.
  const Case cases[] = {
      {"walled in", yard({2400, 1600}, {{{20, 100}, {1200, 150}}, {{20, 650}, {1200, 700}}, {{20, 100}, {70, 700}}, {{1150, 100}, {1200, 700}}}),
       20.0, "no way to the bay"},
      {"out of time", yard({2400, 1600}, {{{1300, 0}, {1400, 1300}}}), 1e-6, "gave up after the time limit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> progress;
    SearchOptions options;
    options.timeLimit = c.timeLimit;
    options.progressEvery = 0.0;
    options.progress = [&](const std::string& line) { progress.push_back(line); };
    const SearchResult r = search(m, c.map, start, bay, options);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("nodes expanded"), std::string::npos) << r.message;
  }
}

// The bay parks the rig wherever it stands still inside, in whatever leg of a plan: a park at the
// end of the first leg of three is the end of the flight, not a locked truck that runs out of
// frames in the second.
TEST(Autopilot, AParkInAnEarlierLegEndsTheFlight) {
  testing_support::TempDir dir;
  writeOpenLevel(dir, 80, {1400, 700}, R"("x":400,"y":655,"width":500,"height":90)");
  autopilot::PilotOptions options;
  options.resources = dir.str();
  options.maxFrames = 4000;
  // Back straight into the bay and stop there; then a forward leg and a last reverse leg that
  // would only come back to the same spot.
  options.makePlan = [](vehicle::Truck& truck, world::Parking& parking, autopilot::Plan& plan, std::string&) {
    const Problem p = problemOf(truck, parking);
    const Vec2 stop = parkedState(p.model, p.bay, 1).trailerAxle(p.model);
    autopilot::Leg in, out, back;
    in.exact = out.exact = back.exact = true;
    in.path = {stop};
    out.reverse = false;
    out.path = {p.start.rear + Vec2{100, 0}};
    back.path = {stop};
    back.intoBay = true;
    plan.legs = {in, out, back};
    return true;
  };
  autopilot::Pilot pilot("PACK", 0, autopilot::Plan{}, options);
  const autopilot::Flight flight = pilot.fly();
  EXPECT_TRUE(flight.ok) << flight.message;
  EXPECT_TRUE(flight.outcome.bayParked);
  EXPECT_LT(flight.outcome.parkFrame, 3000);
}

}  // namespace
}  // namespace planner
