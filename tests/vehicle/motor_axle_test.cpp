// The motor's impulse rule and the rear-axle rule, alone and on live bodies.
#include <gtest/gtest.h>

#include "engine/scene_tree.h"
#include "vehicle/motor.h"
#include "vehicle/rig_handle.h"
#include "vehicle/truck_trailer.h"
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

// A part keeps a handle to its rig; it answers the parent of the moment through every move:
// to another rig, to a plain node, out of any parent, and after its last rig was freed.
TEST(RigHandle, AnswersTheRigThePartHangsUnderNow) {
  engine::SceneTree tree;
  auto* first = tree.root()->make<TruckTrailer>();
  auto* second = tree.root()->make<TruckTrailer>();
  auto* plain = tree.root()->make<engine::Node>("plain");
  auto* part = first->make<engine::Node>("part");
  const RigHandle handle;
  EXPECT_EQ(handle.get(*part), first);
  EXPECT_EQ(handle.get(*part), first) << "asked again";

  auto moved = first->removeChild(part);
  EXPECT_EQ(handle.get(*part), nullptr) << "out of any parent";
  second->addChild(std::move(moved));
  EXPECT_EQ(handle.get(*part), second);
  plain->addChild(second->removeChild(part));
  EXPECT_EQ(handle.get(*part), nullptr) << "under a plain node";

  // The rig it last hung under goes, and a new one may take its place in memory.
  second->addChild(plain->removeChild(part));
  EXPECT_EQ(handle.get(*part), second);
  auto kept = second->removeChild(part);
  tree.root()->removeChild(second).reset();
  auto* third = tree.root()->make<TruckTrailer>();
  third->addChild(std::move(kept));
  EXPECT_EQ(handle.get(*part), third);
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
