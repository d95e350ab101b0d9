// The reversing guide's kinematic model against the real rig: reversing at a fixed steering
// angle, the trailer axle's simulated path stays within 5 % of the distance it covers in 3 s of
// the path the model predicted from the same start.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "rig_fixture.h"
#include "vehicle/reversing_guide.h"
#include "vehicle/rig_kinematics.h"

namespace vehicle::testing {
namespace {

class GuideModel : public RigTest, public ::testing::WithParamInterface<double> {};

// Distance from p to the polyline.
double distanceTo(const std::vector<engine::Vec2>& line, engine::Vec2 p) {
  double best = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    const engine::Vec2 a = line[i], b = line[i + 1];
    const engine::Vec2 ab = b - a;
    const double len2 = ab.dot(ab);
    const double t = len2 > 0 ? std::clamp((p - a).dot(ab) / len2, 0.0, 1.0) : 0.0;
    const engine::Vec2 q = a + ab * t;
    best = std::min(best, std::hypot(p.x - q.x, p.y - q.y));
  }
  return best;
}

TEST_P(GuideModel, TrailerAxlePathMatchesTheSimulationWithinFivePercent) {
  const double fraction = GetParam();
  spawn();
  Truck& t = truck();
  // Straight back until the speed has settled, then the wheels go to the angle and stay there.
  t._down = true;
  frames(180);
  const double angle = fraction * t.MAX_WHEEL_ROTATION;
  for (int i = 0; i < 30; ++i) {
    t.wheelsDir = angle;
    frames(1);
  }
  const std::optional<LiveRig> live = liveRigOf(*rig);
  ASSERT_TRUE(live);
  ASSERT_LT(live->speed, -50.0) << "the rig should be reversing";
  const std::vector<TrailerSample> predicted =
      predictRigPath(live->geometry, live->pose, live->steer, live->speed, 3.0, 1.0 / 60.0);
  std::vector<engine::Vec2> line;
  for (const auto& s : predicted) line.push_back(s.trailerAxle);

  std::vector<engine::Vec2> simulated;
  for (int i = 0; i < 180; ++i) {
    t.wheelsDir = angle;
    frames(1);
    const LiveRig now = *liveRigOf(*rig);
    simulated.push_back(trailerAxleOf(now.geometry, now.pose));
  }
  double travelled = 0.0;
  for (size_t i = 1; i < simulated.size(); ++i)
    travelled += std::hypot(simulated[i].x - simulated[i - 1].x, simulated[i].y - simulated[i - 1].y);
  ASSERT_GT(travelled, 100.0);
  double worst = 0.0;
  for (const auto& p : simulated) worst = std::max(worst, distanceTo(line, p));
  EXPECT_LE(worst, 0.05 * travelled) << "steer " << angle << " rad: off by " << worst << " px over " << travelled
                                     << " px";
}

INSTANTIATE_TEST_SUITE_P(FiveSteeringAngles, GuideModel, ::testing::Values(-1.0, -0.5, 0.0, 0.5, 1.0));

// Reversing towards a wall, the guide turns red before the trailer gets there; far from it, it
// stays faint. Folding past the jackknife angle turns it red too.
TEST_F(RigTest, GuideTurnsRedWhereTheTrailerWouldTouchAWall) {
  spawn();
  auto* guide = level->make<ReversingGuide>();
  guide->rig = rig;
  truck()._down = true;
  frames(60);
  ASSERT_FALSE(guide->path().empty()) << "reversing shows the guide";
  EXPECT_FALSE(guide->trace()["red"].get<bool>()) << "nothing behind the trailer yet";
  // A wall across the way, some 200 px behind the trailer's tail.
  const std::optional<LiveRig> live = liveRigOf(*rig);
  ASSERT_TRUE(live);
  const engine::Vec2 back = engine::Vec2::fromAngle(live->pose.trailerHeading) * -1.0;
  const engine::Vec2 tail = trailerAxleOf(live->geometry, live->pose) + back * live->tailBehindAxle;
  wall(tail + back * 200.0, {40, 600});
  frames(2);
  EXPECT_TRUE(guide->trace()["red"].get<bool>());
  guide->enabled = false;
  frames(1);
  EXPECT_TRUE(guide->path().empty()) << "switched off, it shows nothing";
}

TEST(RigKinematics, JackknifeAngleGrowsWithTheSteeringAndTrailerLength) {
  const RigGeometry g{100.0, 15.0, 300.0};
  EXPECT_LT(jackknifeAngle(g, 0.3), jackknifeAngle(g, 0.58));
  EXPECT_LT(jackknifeAngle(RigGeometry{100.0, 15.0, 150.0}, 0.58), jackknifeAngle(g, 0.58));
  // Reversing at full lock from straight, the model folds past it within a few seconds.
  const auto path = predictRigPath(g, {}, 0.58, -100.0, 6.0, 0.1);
  EXPECT_GT(std::fabs(path.back().hitchAngle), jackknifeAngle(g, 0.58));
}

}  // namespace
}  // namespace vehicle::testing
