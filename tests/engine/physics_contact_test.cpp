// Contact reporting between bodies, collision layers and masks, and bodies leaving while
// they touch.
#include <box2d/box2d.h>

#include "engine/physics_units.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

TEST_F(PhysicsTest, ContactsAreReportedAfterTheStepWithTheirDetails) {
  auto* a = boxBody("a", {0, 0}, {20, 20});
  auto* b = boxBody("b", {100, 0}, {20, 20});
  a->setContactMonitor(true);
  b->setContactMonitor(true);
  a->setLinearDamping(0.0);
  a->setLinearVelocity({300, 0});

  std::vector<std::string> enteredA, exitedA, enteredB;
  a->bodyExited.connect(recordInto(exitedA));
  b->bodyEntered.connect(recordInto(enteredB));
  bool checked = false;
  a->bodyEntered.connect([&](Node* other) {
    enteredA.push_back(other->name());
    // The step is over: the world is unlocked, nodes show where their bodies are and the
    // touch is already in the set.
    EXPECT_FALSE(world().box2d().IsLocked());
    EXPECT_DOUBLE_EQ(a->position.x, physics::toPixels(a->b2body()->GetPosition().x));
    EXPECT_EQ(a->collidingBodies(), std::vector<PhysicsBody2D*>{b});
    const ContactInfo* info = a->contactWith(b);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->body, b);
    EXPECT_NEAR(info->normal.x, 1.0, 1e-4);
    EXPECT_NEAR(info->normalSpeed, 300.0, 1.0);
    EXPECT_GT(info->impulse, 0.0);
    EXPECT_GT(info->point.x, a->position.x);
    EXPECT_LT(info->point.x, b->position.x);
    EXPECT_NEAR(b->contactWith(a)->normal.x, -1.0, 1e-4);
    // Changing the world from a listener is allowed.
    b->teleport({1000, 0}, 0.0);
    checked = true;
  });

  for (int i = 0; i < 30 && !checked; ++i) frames(1);
  ASSERT_TRUE(checked);
  EXPECT_EQ(enteredA, std::vector<std::string>{"b"});
  EXPECT_EQ(enteredB, std::vector<std::string>{"a"});
  EXPECT_TRUE(exitedA.empty());
  frames(1);
  EXPECT_EQ(exitedA, std::vector<std::string>{"b"});
  EXPECT_TRUE(a->collidingBodies().empty());
  EXPECT_FALSE(b->isTouching(a));
}

// Several shapes of one body touching another make one report; it ends with the last.
TEST_F(PhysicsTest, APairIsReportedOnceWhateverTheShapes) {
  auto* floor = boxBody<StaticBody2D>("floor", {0, 0}, {400, 20});
  auto* crate = tree.root()->make<RigidBody2D>("crate");
  crate->addShape(CollisionShape::box({20, 20}, {-50, -10}));
  crate->addShape(CollisionShape::box({20, 20}, {50, -10}));
  crate->setContactMonitor(true);
  std::vector<std::string> entered, exited;
  crate->bodyEntered.connect(recordInto(entered));
  crate->bodyExited.connect(recordInto(exited));
  frames(2);
  EXPECT_EQ(entered, std::vector<std::string>{"floor"});
  crate->removeShape(0);
  frames(2);
  EXPECT_TRUE(exited.empty());
  EXPECT_TRUE(crate->isTouching(floor));
  crate->removeShape(0);
  frames(1);
  EXPECT_EQ(exited, std::vector<std::string>{"floor"});
}

// The rule: two objects meet when either one's layer shares a bit with the other's mask.
TEST_F(PhysicsTest, LayersAndMasksDecideWhoMeets) {
  struct Case {
    uint32_t layerA, maskA, layerB, maskB;
    bool meet;
  };
  const Case cases[] = {
      {1, 1, 1, 1, true},
      {1, 2, 2, 1, true},
      {1, 0, 2, 1, true},  // B's mask alone is enough
      {2, 1, 1, 0, true},  // and so is A's
      {1, 2, 1, 2, false},
      {0, ALL_LAYERS, 0, ALL_LAYERS, false},
      {ALL_LAYERS, 0, ALL_LAYERS, 0, false},
      {1u << 31, 1, 1, 1u << 31, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.layerA << "/" << c.maskA << " vs " << c.layerB << "/" << c.maskB);
    SceneTree t;
    auto* a = t.root()->make<RigidBody2D>("a");
    a->addShape(CollisionShape::box({20, 20}));
    a->setCollisionLayer(c.layerA);
    a->setCollisionMask(c.maskA);
    a->setContactMonitor(true);
    a->setLinearVelocity({600, 0});
    auto* wall = t.root()->make<StaticBody2D>("wall");
    wall->position = {100, 0};
    wall->addShape(CollisionShape::box({20, 200}));
    wall->setCollisionLayer(c.layerB);
    wall->setCollisionMask(c.maskB);
    int reports = 0;
    a->bodyEntered.connect([&](Node*) { ++reports; });
    for (int i = 0; i < 30; ++i) t.frame(FRAME);
    EXPECT_EQ(reports > 0, c.meet);
    EXPECT_EQ(a->position.x < 100.0, c.meet) << a->position.x;
  }
}

TEST_F(PhysicsTest, ShapeLayersOverrideTheOwnersAndChangesApplyInTheWorld) {
  auto* a = tree.root()->make<RigidBody2D>("a");
  CollisionShape ghostly = CollisionShape::box({20, 20});
  ghostly.layer = 4;
  ghostly.mask = 4;
  a->addShape(ghostly);
  a->setContactMonitor(true);
  boxBody<StaticBody2D>("b", {10, 0}, {20, 20});
  int reports = 0;
  a->bodyEntered.connect([&](Node*) { ++reports; });
  frames(3);
  EXPECT_EQ(reports, 0);

  a->clearShapes();
  a->addShape(CollisionShape::box({20, 20}));
  a->setCollisionMask(0);
  a->setCollisionLayer(2);
  frames(3);
  EXPECT_EQ(reports, 0);
  a->setCollisionMask(1);
  frames(2);
  EXPECT_EQ(reports, 1);
}

TEST_F(PhysicsTest, ContactMonitorOnTakesCurrentTouchesAndOffForgetsThem) {
  auto* a = boxBody("a", {0, 0});
  boxBody<StaticBody2D>("b", {0, 30}, {200, 20});
  frames(2);
  EXPECT_TRUE(a->collidingBodies().empty());
  std::vector<std::string> entered, exited;
  a->bodyEntered.connect(recordInto(entered));
  a->bodyExited.connect(recordInto(exited));
  a->setContactMonitor(true);
  EXPECT_EQ(entered, std::vector<std::string>{"b"});
  EXPECT_EQ(a->collidingCount(), 1u);
  a->setContactMonitor(false);
  EXPECT_EQ(exited, std::vector<std::string>{"b"});
  EXPECT_EQ(a->collidingCount(), 0u);
  frames(2);
  EXPECT_EQ(entered.size(), 1u);
}

// The freed body is still alive while its partner hears of it, and nothing about it
// arrives afterwards.
TEST_F(PhysicsTest, ABodyFreedWhileTouchingIsReportedAsItLeaves) {
  auto* a = boxBody("a", {0, 0});
  auto* b = boxBody("b", {0, 39});
  auto* sensor = boxArea("sensor", {0, 39});
  a->setContactMonitor(true);
  std::vector<std::string> exited, sensorExited;
  a->bodyExited.connect(recordInto(exited));
  sensor->bodyExited.connect(recordInto(sensorExited));
  frames(2);
  ASSERT_TRUE(a->isTouching(b));
  ASSERT_TRUE(sensor->overlaps(b));

  b->queueFree();
  frames(1);
  EXPECT_EQ(exited, std::vector<std::string>{"b"});
  EXPECT_EQ(sensorExited, std::vector<std::string>{"b"});
  EXPECT_TRUE(a->collidingBodies().empty());
  EXPECT_EQ(sensor->overlappingBodies(), std::vector<PhysicsBody2D*>{a});
  frames(5);
  EXPECT_EQ(exited.size(), 1u);

  // The monitoring body itself going away reports nothing to anyone who does not watch.
  a->queueFree();
  frames(2);
  EXPECT_EQ(sensorExited, (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(world().bodyCount(), 0u);
}

// A listener that destroys bodies at once, in the middle of the reports of one step.
TEST_F(PhysicsTest, BodiesDestroyedByAListenerDropTheirPendingReports) {
  auto* hub = boxBody("hub", {0, 0});
  boxBody("left", {-35, 0});
  boxBody("right", {35, 0});
  hub->setContactMonitor(true);
  std::vector<std::string> entered, exited;
  hub->bodyExited.connect(recordInto(exited));
  hub->bodyEntered.connect([&](Node* other) {
    entered.push_back(other->name());
    for (const char* name : {"left", "right"})
      if (Node* n = tree.root()->findChild(name)) tree.root()->removeChild(n);
  });
  frames(3);
  ASSERT_EQ(entered.size(), 1u);
  EXPECT_EQ(exited, entered);
  EXPECT_TRUE(hub->collidingBodies().empty());
  EXPECT_EQ(world().bodyCount(), 1u);
}

}  // namespace
}  // namespace engine::testing

namespace engine::testing {
namespace {

// Listeners may belong to nodes that are already gone when the whole tree comes down.
TEST(PhysicsShutdown, DestroyingTheTreeAnnouncesNothing) {
  int reports = 0;
  {
    SceneTree t;
    auto* a = t.root()->make<RigidBody2D>("a");
    a->addShape(CollisionShape::box({20, 20}));
    a->setContactMonitor(true);
    auto* area = t.root()->make<Area2D>("area");
    area->addShape(CollisionShape::box({50, 50}));
    auto* b = t.root()->make<StaticBody2D>("b");
    b->addShape(CollisionShape::box({20, 20}));
    b->position = {0, 15};
    t.frame(FRAME);
    ASSERT_EQ(a->collidingCount(), 1u);
    ASSERT_EQ(area->overlappingBodies().size(), 2u);
    a->bodyExited.connect([&](Node*) { ++reports; });
    area->bodyExited.connect([&](Node*) { ++reports; });
  }
  EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace engine::testing
