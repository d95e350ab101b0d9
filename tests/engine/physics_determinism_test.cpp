// The same scripted scene gives bit-identical physics in two runs.
#include <box2d/box2d.h>

#include <cmath>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Pushes the first body of a chain every tick, turning as the script says.
class Driver : public Node {
 public:
  Driver(PhysicsBody2D* target, double turnAt) : Node("driver"), target_(target), turnAt_(turnAt) {}
  void physicsProcess(double) override {
    ++ticks_;
    double steer = ticks_ > turnAt_ ? 0.4 : -0.2;
    Vec2 dir = Vec2::fromAngle(target_->globalRotation() + steer);
    target_->applyImpulse(dir * 40.0, target_->toGlobal({50, 0}));
  }

 private:
  PhysicsBody2D* target_;
  double turnAt_;
  int ticks_ = 0;
};

// A tractor, a trailer and three small bodies pinned in a chain among static boxes, with two
// bodies that only roll along their heading; the driver turns at `turnAt` ticks.
uint64_t runScene(double turnAt, int frameCount) {
  int crashes = 0;
  SceneTree t;
  auto* rig = t.root()->make<Node2D>("rig");
  rig->position = {200, 300};
  rig->rotation = 0.2;
  auto body = [&](const char* name, Vec2 at, Vec2 size, double mass, bool solid) {
    auto* b = rig->make<RigidBody2D>(name);
    b->position = at;
    b->addShape(CollisionShape::box(size));
    b->setMass(mass);
    b->setContactMonitor(true);
    if (!solid) {
      b->setCollisionLayer(0);
      b->setCollisionMask(0);
    }
    return b;
  };
  auto* truck = body("truck", {0, 0}, {120, 40}, 10, true);
  auto* motor = body("motor", {50, 0}, {16, 16}, 1, false);
  auto* truckBack = body("truckBack", {-40, 0}, {16, 16}, 1, false);
  auto* trailer = body("trailer", {-230, 0}, {411, 66}, 30, true);
  auto* trailerBack = body("trailerBack", {-380, 0}, {16, 16}, 1, false);
  auto pin = [&](PhysicsBody2D* a, PhysicsBody2D* b, Vec2 at) {
    auto* j = rig->make<PinJoint2D>("pin");
    j->position = at;
    j->setBodies(a, b);
  };
  pin(truck, motor, {50, 0});
  pin(truck, truckBack, {-40, 0});
  pin(truck, trailer, {-30, 0});
  pin(trailer, trailerBack, {-380, 0});
  // Plain names, not a structured binding: clang 14 cannot capture those.
  for (const auto& pair : {std::pair{truckBack, truck}, std::pair{trailerBack, trailer}}) {
    PhysicsBody2D* followed = pair.second;
    pair.first->setPreStep([followed, rig](BodyState& s) {
      double speed = s.linearVelocity.length();
      Vec2 h = Vec2::fromAngle(followed->rotation + rig->rotation) * speed;
      s.linearVelocity = h.dot(s.linearVelocity) > 0.0 ? h : -h;
    });
  }
  for (int i = 0; i < 40; ++i) {
    auto* wall = t.root()->make<StaticBody2D>("wall");
    wall->position = {550.0 + 90.0 * (i % 4), 100.0 * (i / 4)};
    wall->addShape(CollisionShape::box({30, 30}, {}, 0.1 * i));
  }
  for (auto* b : {truck, trailer}) b->bodyEntered.connect([&crashes](Node*) { ++crashes; });
  t.root()->make<Driver>(truck, turnAt);
  for (int i = 0; i < frameCount; ++i) t.frame(FRAME);
  // The script must have driven the rig into the boxes, or the test proves little.
  EXPECT_GT((truck->globalPosition() - Vec2(200, 300)).length(), 100.0);
  EXPECT_GT(crashes, 0);
  return t.physics().stateHash();
}

TEST(PhysicsDeterminism, TwoRunsOfOneScriptGiveTheSameState) {
  const uint64_t first = runScene(120, 300);
  EXPECT_EQ(runScene(120, 300), first);
  // The hash does see the state: turning one tick later changes it.
  EXPECT_NE(runScene(121, 300), first);
}

}  // namespace

// Box2D's step timers stay off: its profile reads zero after steps of a busy pile, which the
// stock timers would have clocked (they cost a clock read each, a fifth of a frame).
TEST_F(PhysicsTest, Box2dStepTimersAreOff) {
  ASSERT_FALSE(PhysicsWorld::box2dTimers());
  for (int i = 0; i < 60; ++i) boxBody("pile", {static_cast<double>(i % 8) * 30.0, static_cast<double>(i / 8) * 30.0});
  frames(10);
  const b2Profile& profile = world().box2d().GetProfile();
  EXPECT_EQ(profile.step, 0.0f);
  EXPECT_EQ(profile.solve, 0.0f);
  EXPECT_EQ(profile.collide, 0.0f);
  EXPECT_GT(world().box2d().GetContactCount(), 0) << "the pile touches, so the step had work to time";
}

}  // namespace engine::testing
