// The motion planner: its obstacle map, its kinematic model against the game's own physics, and
// its search on small yards (a way in, a direct bay's facing, a yard with no way in).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "game_harness.h"
#include "hybrid_search.h"
#include "input_events.h"
#include "level_problem.h"
#include "obstacle_map.h"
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
  const auto pack = dir.path() / "Resources" / "levels" / "PACK";
  std::filesystem::create_directories(pack);
  std::ofstream(pack / "level0.tmj") << R"({"type":"map","version":"1.8","orientation":"orthogonal",
    "width":64,"height":48,"tilewidth":32,"tileheight":32,"properties":[{"name":"info","type":"string","value":""}],
    "layers":[{"id":1,"name":"level","type":"objectgroup","objects":[
      {"id":1,"name":"truckPlaceholder","type":"truckPlaceholder","point":true,"x":1000,"y":700},
      {"id":2,"name":"parking","type":"parking","x":100,"y":1400,"width":300,"height":90}]}]})";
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

}  // namespace
}  // namespace planner
