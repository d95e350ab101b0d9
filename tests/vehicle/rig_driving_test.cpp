// The assembled rig: where setup pins the bodies, and how it drives on flat ground.
#include <cmath>

#include "engine/pin_joint_2d.h"
#include "rig_fixture.h"
#include "vehicle/trace_rig.h"

namespace vehicle::testing {
namespace {

using engine::Vec2;

// Spawns three truck types in turn, each at {500, 500} and turned by 0.3, and checks the body
// positions in the rig's own unscaled units. A failure leaves the loop running unless it is the
// ASSERT on the trailer's rear joint, and SCOPED_TRACE names the truck type.
TEST_F(RigTest, SetupPinsTheBodiesWhereTheTruckAndTheSchemeSay) {
  struct Case {
    int truckType, shift, truckBack, feet;
    const char* letter;
    double pivot;
  };
  // shift moves the motor from its base of 76 and truckBack moves the tractor's rear body from
  // -180. Type 2 puts the motor at 76 + 12 = 88; type 3 puts it at 76 - 6 = 70 and the rear body
  // at -180 + 10 = -170.
  const Case cases[] = {{1, 0, 0, 53, "c", -674.5}, {2, 12, 0, 20, "a", -385.0}, {3, -6, 10, 100, "c", -797.75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.truckType);
    spawn(c.feet, c.letter, {500, 500}, 0.3, c.truckType);
    EXPECT_EQ(truck().SHIFT, c.shift);
    EXPECT_EQ(truck().TRUCK_BACK, c.truckBack);
    EXPECT_NEAR(rig->motor()->position.x, 76.0 + c.shift, 1e-3);
    EXPECT_NEAR(rig->truckBack()->position.x, -180.0 + c.truckBack, 1e-3);
    EXPECT_NEAR(rig->trailerBack()->position.x, c.pivot, 1e-3);
    EXPECT_TRUE(rig->motorJoint()->isJoined());
    EXPECT_TRUE(rig->truckBackJoint()->isJoined());
    EXPECT_TRUE(rig->trailerJoint()->isJoined());
    ASSERT_NE(rig->trailerBackJoint(), nullptr);
    EXPECT_TRUE(rig->trailerBackJoint()->isJoined());
    EXPECT_EQ(rig->trailerBack()->followNode.get(), &trailer());
    EXPECT_EQ(rig->truckBack()->followNode.get(), &truck());
    // In the level the scene is at half scale: the motor sits 38 level px ahead of the origin.
    const Vec2 motorInLevel = rig->motor()->globalPosition() - Vec2{500, 500};
    // The rig is rotated, so the distance from its origin is compared and not x and y: 38, 44 and
    // 35 level px for the three cases.
    EXPECT_NEAR(motorInLevel.length(), (76.0 + c.shift) * 0.5, 1e-3);
    EXPECT_EQ(rig->motor()->scale, Vec2(1, 1));
    // One frame runs after destroy() before the next case spawns a rig on the same spot.
    rig->destroy();
    frames(1);
  }
}

TEST_F(RigTest, ScenesDrawnChildrenComeBeforeTheTruckAndTrailer) {
  spawn();
  // An ASSERT, because child(7) below needs at least eight children to index.
  ASSERT_GE(rig->childCount(), 8u);
  EXPECT_EQ(rig->child(0)->name(), "motor");
  EXPECT_EQ(rig->child(6)->name(), "truck");
  EXPECT_EQ(rig->child(7)->name(), "trailer");
  for (const char* name : {"wheel1", "wheel2", "truck", "truckCamera", "truckBack", "truckLights/ambientLight",
                           "truckLights/mirrorLight", "truckLights/driverLight", "greenline", "greenline2"})
    EXPECT_NE(truck().getNode(name), nullptr) << name;
  for (const char* name : {"axle_preview1", "axle_preview4", "trailer", "leftSideModulator", "rightSideModulator",
                           "redlines", "CROSS3"})
    EXPECT_NE(trailer().getNode(name), nullptr) << name;
}

// Full gas from rest on flat asphalt, at three frame rates.
TEST_F(RigTest, FullThrustReachesTopSpeedInThreeToSixSeconds) {
  for (int fps : {30, 60, 144}) {
    SCOPED_TRACE(fps);
    spawn();
    truck()._up = true;
    std::vector<double> v;
    // Ten seconds with one sample per frame, so an index divided by fps is a time in seconds. The
    // limits below scale the same way: at 30 fps the 95 % mark must fall between samples 90 and
    // 180.
    for (int i = 0; i < 10 * fps; ++i) {
      frames(1, 1.0 / fps);
      v.push_back(forwardSpeed());
    }
    const double top = v.back();
    EXPECT_GE(top, 180.0);
    EXPECT_LE(top, 260.0);
    // Index of the first sample at 95 % of top speed. The last sample is top itself, so with a
    // positive top the search stops there at the latest.
    int reached = 0;
    while (v[reached] < 0.95 * top) ++reached;
    EXPECT_GE(reached, 3 * fps);
    EXPECT_LE(reached, 6 * fps);
    // The trailer follows the fifth wheel straight: no sideways drift, no articulation.
    EXPECT_NEAR(trailer().globalRotation(), truck().globalRotation(), 1e-4);
    // Unit vector at right angles to the trailer's heading; the dot product with the velocity
    // leaves just the sideways slip.
    const Vec2 side = Vec2::fromAngle(trailer().globalRotation() + engine::PI / 2.0);
    EXPECT_NEAR(trailer().linearVelocity().dot(side), 0.0, 0.05);
    rig->destroy();
    frames(1);
  }
}

TEST_F(RigTest, FullReverseSettlesBetweenOneHundredAndOneSixty) {
  spawn();
  truck()._down = true;
  // Ten seconds to settle. Speed along the heading is negative in reverse, so the faster limit is
  // the lower number, -160.
  frames(600);
  EXPECT_LE(forwardSpeed(), -100.0);
  EXPECT_GE(forwardSpeed(), -160.0);
}

TEST_F(RigTest, ReleasingTheGasCoastsToAStop) {
  spawn();
  truck()._up = true;
  // Six seconds of gas, then twelve of coasting. The position is compared over six more seconds,
  // because a slow creep could pass a single speed check.
  frames(360);
  truck()._up = false;
  frames(12 * 60);
  EXPECT_LT(truck().linearVelocity().length(), 0.5);
  const Vec2 p = truck().globalPosition();
  frames(6 * 60);
  EXPECT_LT((truck().globalPosition() - p).length(), 0.5);
}

TEST_F(RigTest, RigAtRestStaysAtRest) {
  spawn(53, "c", {800, 600}, 1.1);
  // One more second of settling on top of the three frames in spawn(), so the ten-second
  // comparison starts from rest. The rotation of 1.1 keeps the bodies off the axes.
  frames(60);
  const auto before = traceRig(*rig);
  frames(600);
  const auto after = traceRig(*rig);
  for (const char* body : {"truck", "trailer", "motor", "truckBack", "trailerBack"}) {
    SCOPED_TRACE(body);
    EXPECT_NEAR(after[body]["x"].get<double>(), before[body]["x"].get<double>(), 1e-3);
    EXPECT_NEAR(after[body]["y"].get<double>(), before[body]["y"].get<double>(), 1e-3);
    EXPECT_NEAR(after[body]["rotation"].get<double>(), before[body]["rotation"].get<double>(), 1e-5);
  }
}

TEST_F(RigTest, FullThrustIntoAWallNeverPassesIt) {
  // The wall's near face 250 px ahead of the tractor's nose.
  spawn(53, "c", {400, 1000});
  // The spawn x, the nose's distance ahead of it and the gap add up to 720. The wall is 20 wide
  // and placed by its centre, hence face + 10 below.
  const double face = 400 + 70 + 250;
  wall({face + 10, 1000}, {20, 600});
  truck()._up = true;
  double maxSpeed = 0.0;
  for (int i = 0; i < 600; ++i) {
    frames(1);
    // cabFront is in scene units and the rig stands at half scale. Adding it to x alone holds
    // because the truck drives along +x. The ASSERT below allows 2 px of overlap and ends the test
    // on the first frame beyond it.
    const double nose = truck().globalPosition().x + truck().scene().cabFront * 0.5;
    ASSERT_LT(nose, face + 2.0) << "frame " << i;
    for (const char* b : {"truck", "trailer", "motor", "truckBack", "trailerBack"}) {
      auto s = traceRig(*rig)[b];
      maxSpeed = std::max(maxSpeed, std::hypot(s["vx"].get<double>(), s["vy"].get<double>()));
    }
  }
  // spawn() gives five lives by default, so fewer than five shows that the impact was counted as a
  // crash.
  EXPECT_LT(truck().numLifes, 5);
  // Nothing flew off: no body went faster than the rig can drive, and the motor kept its pin.
  EXPECT_LT(maxSpeed, 300.0);
  // The motor's pin point for truck type 1, whose SHIFT is 0; another type would need its shift
  // added to 76.
  const Vec2 pin = truck().toGlobal({76.0, 0.0});
  EXPECT_LT((rig->motor()->globalPosition() - pin).length(), 2.0);
}

TEST_F(RigTest, JackknifeStopsAtTheCabWithoutBlowingApart) {
  spawn();
  truck()._down = true;
  truck()._right = true;
  frames(600);
  // Truck and trailer are both children of the rig, so their local rotations can be compared
  // directly.
  const double art = std::fabs(Trailer::articulationDegrees(trailer().rotation, truck().rotation));
  // Above 60 degrees the rig has really folded; below 150 the trailer has not swung through the
  // cab.
  EXPECT_GT(art, 60.0);
  EXPECT_LT(art, 150.0);
  EXPECT_LT(truck().linearVelocity().length(), 100.0);
  // The kingpin lies at {-150, 0} in the truck's frame and in the trailer's. Mapping the same
  // local point through both bodies measures how far the joint has been pulled apart.
  const Vec2 kingpin = truck().toGlobal({-150.0, 0.0});
  EXPECT_LT((trailer().toGlobal({-150.0, 0.0}) - kingpin).length(), 2.0);
}

TEST_F(RigTest, TraceCarriesEveryBodyAndTheDrivingFigures) {
  spawn(53, "c", {300, 200});
  auto j = traceRig(*rig);
  for (const char* b : {"truck", "trailer", "motor", "truckBack", "trailerBack"})
    for (const char* k : {"x", "y", "rotation", "vx", "vy"}) EXPECT_TRUE(j[b][k].is_number()) << b << k;
  for (const char* k : {"thrust", "wheelsDir", "speed", "numLifes", "parked", "goalLocked"})
    EXPECT_TRUE(j.contains(k)) << k;
  // With no rotation the scene offsets add straight to x at half scale: the motor at 300 + 38 =
  // 338, the trailer's rear body at 300 - 337.25 = -37.25.
  EXPECT_NEAR(j["truck"]["x"].get<double>(), 300.0, 1e-3);
  EXPECT_NEAR(j["motor"]["x"].get<double>(), 338.0, 1e-3);
  EXPECT_NEAR(j["trailerBack"]["x"].get<double>(), 300.0 - 674.5 / 2.0, 1e-3);
}

}  // namespace
}  // namespace vehicle::testing
