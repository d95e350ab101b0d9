// The motor's impulse rule and the rear-axle rule, alone and on live bodies.
#include <gtest/gtest.h>

#include "engine/scene_tree.h"
#include "vehicle/motor.h"
#include "vehicle/vehicle_back_axle.h"

namespace vehicle {
namespace {

using engine::Vec2;

TEST(Motor, ImpulseOverOneSecondIs600TimesThrustAtAnyFrameRate) {
  for (int fps : {30, 60, 144}) {
    SCOPED_TRACE(fps);
    Vec2 sum{};
    for (int i = 0; i < fps; ++i) sum += Motor::frameImpulse(0.3, 50.0, 0.2, 1.0 / fps);
    EXPECT_NEAR(sum.length(), 600.0 * 50.0, 1e-3);
    EXPECT_NEAR(sum.angle(), 0.5, 1e-12);
  }
}

TEST(Motor, LiveBodyGainsThatMomentum) {
  for (int fps : {30, 60, 144}) {
    SCOPED_TRACE(fps);
    engine::SceneTree tree;
    auto* m = tree.root()->make<Motor>();
    m->addShape(engine::CollisionShape::circle(5.0));
    m->setMass(40.0);
    m->setLinearDamping(0.0);
    m->targetThrust = 25.0;
    m->targetAngle = engine::PI / 2.0;
    for (int i = 0; i < fps; ++i) tree.frame(1.0 / fps);
    const Vec2 momentum = m->linearVelocity() * m->mass();
    EXPECT_NEAR(momentum.y, 600.0 * 25.0, 600.0 * 25.0 * 0.002);
    EXPECT_NEAR(momentum.x, 0.0, 1.0);
  }
}

TEST(BackAxle, RuleKeepsTheSpeedAlongTheHeading) {
  struct Case {
    const char* what;
    Vec2 v;
    double heading;
    Vec2 expected;
  };
  const Case cases[] = {
      {"at rest stays at rest", {0, 0}, 0.7, {0, 0}},
      {"exactly sideways goes backwards at full speed", {0, 5}, 0.0, {-5, 0}},
      {"backwards at an angle goes straight back", {-3, 4}, 0.0, {-5, 0}},
      {"forwards at an angle goes straight on", {3, -4}, 0.0, {5, 0}},
      {"turned heading", {0, 10}, engine::PI / 2.0, {0, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Vec2 out = VehicleBackAxle::axleVelocity(c.v, c.heading);
    EXPECT_NEAR(out.x, c.expected.x, 1e-9);
    EXPECT_NEAR(out.y, c.expected.y, 1e-9);
  }
}

TEST(BackAxle, FollowsItsBodysHeadingBeforeEveryStep) {
  engine::SceneTree tree;
  auto* lead = tree.root()->make<engine::RigidBody2D>("lead");
  lead->rotation = engine::PI / 4.0;
  auto* axle = tree.root()->make<VehicleBackAxle>("axle");
  axle->setLinearDamping(0.0);
  axle->addShape(engine::CollisionShape::circle(5.0));
  axle->setLinearVelocity({0, 30});
  tree.frame(1.0 / 60.0);
  // Nothing followed: the engine leaves it alone.
  EXPECT_NEAR(axle->linearVelocity().y, 30.0, 1e-3);
  axle->setfollowNode(lead);
  tree.frame(1.0 / 60.0);
  const Vec2 v = axle->linearVelocity();
  EXPECT_NEAR(v.length(), 30.0, 1e-3);
  EXPECT_NEAR(v.angle(), engine::PI / 4.0, 1e-5);
}

}  // namespace
}  // namespace vehicle
