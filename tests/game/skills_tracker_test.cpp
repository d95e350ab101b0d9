// The skills tracker counts a touch of a painted line once as the rig comes onto it, wherever the
// line lies now: one moved or redrawn since the tracker last looked counts where it is.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "../vehicle/rig_fixture.h"
#include "engine/line2d.h"
#include "game/skills_test.h"
#include "vehicle/rig_ghost.h"

namespace game {
namespace {

class SkillsTrackerTest : public vehicle::testing::RigTest {
 protected:
  SkillsTracker* tracker = nullptr;
  engine::Node2D* group = nullptr;

  // A painted line of the level, in a group of the level's paint.
  engine::Line2D* paint(std::vector<engine::Vec2> points, double width = 8.0) {
    if (!group) group = level->make<engine::Node2D>("paint");
    auto* line = group->make<engine::Line2D>("line");
    line->points = std::move(points);
    line->width = width;
    return line;
  }
  void track() {
    tracker = tree.root()->make<SkillsTracker>();
    tracker->rig = rig;
    frames(1);
  }
  int touches() const { return tracker->counts().encroachments; }
  // The rig's outline now: three boxes of four corners, level px.
  std::array<std::array<engine::Vec2, 4>, 3> outline() {
    const auto pose = vehicle::ghostPoseOf(*rig, 0.0);
    return vehicle::rigBoxes(truck().scene(), trailer().scene(), *pose);
  }
};

// The rig stands at (1000, 1000) pointing to +x, its trailer behind it.
TEST_F(SkillsTrackerTest, CountsALineUnderTheRigOnceAndOneFarAwayNever) {
  spawn();
  paint({{1000, 800}, {1000, 1200}});
  paint({{5000, 800}, {5000, 1200}});
  // Its paint alone reaches the rig: a line 10 px off a corner of the tractor, 40 px wide.
  const engine::Vec2 corner = outline()[0][0];
  paint({corner + engine::Vec2{-10, -200}, corner + engine::Vec2{-10, 200}}, 40.0);
  track();
  EXPECT_EQ(touches(), 2);
  frames(30);
  EXPECT_EQ(touches(), 2) << "standing on the lines is one touch each";
}

struct Move {
  const char* what;
  void (*apply)(engine::Line2D&);
};

class SkillsTrackerMoves : public SkillsTrackerTest, public ::testing::WithParamInterface<Move> {};

// A line away from the rig, then moved under it: the touch counts at once.
TEST_P(SkillsTrackerMoves, ALineBroughtUnderTheRigCounts) {
  spawn();
  engine::Line2D* line = paint({{3000, 800}, {3000, 1200}});
  track();
  frames(5);
  ASSERT_EQ(touches(), 0);
  GetParam().apply(*line);
  frames(1);
  EXPECT_EQ(touches(), 1) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SkillsTrackerMoves,
    ::testing::Values(Move{"node moved", [](engine::Line2D& l) { l.position = {-2000, 0}; }},
                      Move{"points redrawn", [](engine::Line2D& l) { l.points = {{1000, 800}, {1000, 1200}}; }},
                      Move{"point added", [](engine::Line2D& l) { l.points.push_back({1000, 1000}); }},
                      Move{"parent moved", [](engine::Line2D& l) {
                        static_cast<engine::Node2D*>(l.parent())->position = {-2000, 0};
                      }}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

}  // namespace
}  // namespace game
