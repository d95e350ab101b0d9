// Pin joints: attached late, collide-connected, bodies leaving while joined.
#include <cmath>

#include "engine/deferred.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// How far apart the two bodies' copies of a pin point are, px.
double pinGap(const PhysicsBody2D* a, Vec2 localA, const PhysicsBody2D* b, Vec2 localB) {
  return (a->toGlobal(localA) - b->toGlobal(localB)).length();
}

TEST_F(PhysicsTest, APinAttachedLateHoldsTheBodiesWhereTheyWereMovedTo) {
  auto* truck = boxBody("truck", {0, 0}, {120, 40});
  auto* trailer = boxBody("trailer", {0, 300}, {180, 60});
  auto* pin = tree.root()->make<PinJoint2D>("pin");
  frames(2);
  EXPECT_FALSE(pin->isJoined());

  // As the rig does it: move the bodies and the pin in one frame, join at its end.
  trailer->position = {-155, 0};
  pin->position = {-60, 0};
  callDeferred([&] { pin->setBodies(truck, trailer); });
  frames(1);
  ASSERT_TRUE(pin->isJoined());
  EXPECT_EQ(pin->nodeA().get(), truck);
  EXPECT_EQ(pin->nodeB().get(), trailer);

  for (int i = 0; i < 120; ++i) {
    truck->applyImpulse(Vec2::fromAngle(truck->rotation + 0.3) * 8.0, truck->toGlobal({60, 0}));
    frames(1);
  }
  // The trailer was dragged along and turned, and the pin point stayed one point.
  EXPECT_GT((trailer->position - Vec2(-155, 0)).length(), 100.0);
  EXPECT_GT(std::abs(trailer->rotation), 0.1);
  EXPECT_LT(pinGap(truck, {-60, 0}, trailer, {95, 0}), 0.5);
}

TEST_F(PhysicsTest, ClearedPinsLetGoAndSettingBodiesAgainRejoins) {
  auto* a = boxBody("a", {0, 0});
  auto* b = boxBody("b", {50, 0});
  auto* pin = tree.root()->make<PinJoint2D>("pin");
  pin->position = {25, 0};
  pin->setBodies(a, b);
  ASSERT_TRUE(pin->isJoined());
  pin->clearBodies();
  EXPECT_FALSE(pin->isJoined());
  EXPECT_FALSE(pin->nodeA());
  a->setLinearVelocity({-100, 0});
  frames(30);
  EXPECT_NEAR(b->position.x, 50.0, 1e-3);

  pin->position = (a->position + b->position) * 0.5;
  pin->setBodies(a, b);
  a->setLinearVelocity({-100, 0});
  frames(30);
  EXPECT_LT(b->position.x, 40.0);
}

// Bodies set before they are in the tree are joined once they are.
TEST_F(PhysicsTest, APinWaitsForItsBodiesToEnter) {
  auto* pin = tree.root()->make<PinJoint2D>("pin");
  auto a = std::make_unique<RigidBody2D>("a");
  auto b = std::make_unique<RigidBody2D>("b");
  a->addShape(CollisionShape::box({20, 20}));
  b->addShape(CollisionShape::box({20, 20}));
  b->position = {40, 0};
  pin->position = {20, 0};
  pin->setBodies(a.get(), b.get());
  EXPECT_FALSE(pin->isJoined());
  auto* ra = tree.root()->add(std::move(a));
  auto* rb = tree.root()->add(std::move(b));
  frames(1);
  EXPECT_TRUE(pin->isJoined());
  ra->setLinearVelocity({0, 100});
  frames(30);
  EXPECT_GT(rb->position.y, 5.0);
  EXPECT_LT(pinGap(ra, {20, 0}, rb, {-20, 0}), 0.5);
}

// Two overlapping boxes pinned together: only with collideConnected do they touch.
TEST_F(PhysicsTest, CollideConnectedDecidesWhetherPinnedBodiesTouch) {
  for (bool collide : {false, true}) {
    SCOPED_TRACE(collide);
    SceneTree t;
    auto* a = t.root()->make<RigidBody2D>("a");
    a->addShape(CollisionShape::box({40, 40}));
    a->setContactMonitor(true);
    auto* b = t.root()->make<RigidBody2D>("b");
    b->position = {30, 0};
    b->addShape(CollisionShape::box({40, 40}));
    auto* pin = t.root()->make<PinJoint2D>("pin");
    pin->position = {15, 0};
    pin->setCollideConnected(collide);
    pin->setBodies(a, b);
    for (int i = 0; i < 10; ++i) t.frame(FRAME);
    EXPECT_EQ(a->isTouching(b), collide);
  }
}

// Switching collideConnected on a joint keeps its pin point, and an existing overlap starts
// to count.
TEST_F(PhysicsTest, SwitchingCollideConnectedKeepsThePin) {
  auto* a = boxBody("a", {0, 0});
  auto* b = boxBody("b", {30, 0});
  a->setContactMonitor(true);
  auto* pin = tree.root()->make<PinJoint2D>("pin");
  pin->position = {15, 0};
  pin->setBodies(a, b);
  frames(5);
  ASSERT_FALSE(a->isTouching(b));
  pin->position = {500, 500};
  pin->setCollideConnected(true);
  EXPECT_TRUE(pin->isJoined());
  frames(10);
  EXPECT_TRUE(a->isTouching(b));
  EXPECT_LT(pinGap(a, {15, 0}, b, {-15, 0}), 0.5);
}

TEST_F(PhysicsTest, ClearingAPinLetsOverlappingBodiesTouch) {
  auto* a = boxBody("a", {0, 0});
  auto* b = boxBody("b", {30, 0});
  a->setContactMonitor(true);
  auto* pin = tree.root()->make<PinJoint2D>("pin");
  pin->position = {15, 0};
  pin->setBodies(a, b);
  frames(5);
  ASSERT_FALSE(a->isTouching(b));
  pin->clearBodies();
  // Box2D finds the new pair at the end of one step and sees it touch in the next.
  frames(2);
  EXPECT_TRUE(a->isTouching(b));
}

TEST_F(PhysicsTest, ABodyFreedWhileJoinedDropsTheJoint) {
  auto* a = boxBody("a", {0, 0});
  auto* b = boxBody("b", {50, 0});
  auto* pin = tree.root()->make<PinJoint2D>("pin");
  pin->position = {25, 0};
  pin->setBodies(a, b);
  frames(2);
  ASSERT_TRUE(pin->isJoined());
  b->queueFree();
  frames(1);
  EXPECT_FALSE(pin->isJoined());
  EXPECT_FALSE(pin->nodeB());
  a->setLinearDamping(0.0);
  a->setLinearVelocity({60, 0});
  frames(60);
  EXPECT_NEAR(a->position.x, 60.0, 0.1);

  // The joint node itself going first is just as clean.
  auto* c = boxBody("c", {0, 200});
  auto* d = boxBody("d", {50, 200});
  auto* pin2 = tree.root()->make<PinJoint2D>("pin2");
  pin2->setBodies(c, d);
  frames(1);
  pin2->queueFree();
  pin->queueFree();
  frames(1);
  c->queueFree();
  frames(3);
}

// A body taken out of the tree and put back is joined again.
TEST_F(PhysicsTest, ABodyThatComesBackIsJoinedAgain) {
  auto* a = boxBody("a", {0, 0});
  auto* b = boxBody("b", {50, 0});
  auto* pin = tree.root()->make<PinJoint2D>("pin");
  pin->position = {25, 0};
  pin->setBodies(a, b);
  auto owned = tree.root()->removeChild(b);
  EXPECT_FALSE(pin->isJoined());
  frames(1);
  tree.root()->addChild(std::move(owned));
  frames(1);
  EXPECT_TRUE(pin->isJoined());
}

}  // namespace
}  // namespace engine::testing
