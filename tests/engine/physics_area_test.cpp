// Trigger areas: bodies and areas entering and leaving, following their nodes, monitoring.
#include <algorithm>

#include "physics_fixture.h"

namespace engine::testing {
namespace {

// A 20 px box crosses a 40 px area centred at x = 200 at 200 px/s: it overlaps while its
// centre is within 30 px of the area's, from about frame 51 to frame 69.
TEST_F(PhysicsTest, ABodyPassingThroughAnAreaEntersAndLeavesOnce) {
  auto* area = boxArea("area", {200, 0});
  auto* car = boxBody("car", {0, 0}, {20, 20});
  car->setLinearDamping(0.0);
  car->setLinearVelocity({200, 0});
  car->setContactMonitor(true);
  std::vector<std::string> entered, exited;
  area->bodyEntered.connect(recordInto(entered));
  area->bodyExited.connect(recordInto(exited));
  int enteredAt = -1, exitedAt = -1;
  for (int frame = 1; frame <= 90; ++frame) {
    frames(1);
    if (enteredAt < 0 && !entered.empty()) enteredAt = frame;
    if (exitedAt < 0 && !exited.empty()) exitedAt = frame;
    if (frame == 60) {
      EXPECT_EQ(area->overlappingBodies(), std::vector<PhysicsBody2D*>{car});
    }
  }
  EXPECT_EQ(entered, std::vector<std::string>{"car"});
  EXPECT_EQ(exited, std::vector<std::string>{"car"});
  EXPECT_NEAR(enteredAt, 51, 2);
  EXPECT_NEAR(exitedAt, 69, 2);
  EXPECT_TRUE(area->overlappingBodies().empty());
  // Sensors push nothing, and a body does not count an area as a touching body.
  EXPECT_NEAR(car->linearVelocity().x, 200.0, 1e-3);
  EXPECT_EQ(car->collidingCount(), 0u);
}

// An area inside a moving body goes with it and meets a fixed area; each reports the other.
TEST_F(PhysicsTest, AreasInsideBodiesMeetOtherAreas) {
  auto* carrier = boxBody("carrier", {0, 0}, {20, 20});
  carrier->setLinearDamping(0.0);
  carrier->setLinearVelocity({300, 0});
  auto* bumper = boxArea("bumper", {30, 0}, {10, 10}, carrier);
  auto* kerb = boxArea("kerb", {300, 0}, {20, 20});
  std::vector<std::string> bumperAreas, kerbAreas, kerbBodies, kerbLeft;
  bumper->areaEntered.connect(recordInto(bumperAreas));
  kerb->areaEntered.connect(recordInto(kerbAreas));
  kerb->bodyEntered.connect(recordInto(kerbBodies));
  kerb->areaExited.connect(recordInto(kerbLeft));
  bool sawBoth = false;
  for (int i = 0; i < 90; ++i) {
    frames(1);
    if (kerb->overlaps(bumper)) {
      EXPECT_TRUE(bumper->overlaps(kerb));
      EXPECT_EQ(kerb->overlappingAreas(), std::vector<Area2D*>{bumper});
      sawBoth = true;
    }
  }
  EXPECT_TRUE(sawBoth);
  EXPECT_EQ(bumperAreas, std::vector<std::string>{"kerb"});
  EXPECT_EQ(kerbAreas, std::vector<std::string>{"bumper"});
  EXPECT_EQ(kerbBodies, std::vector<std::string>{"carrier"});
  EXPECT_EQ(kerbLeft, std::vector<std::string>{"bumper"});
  // The bumper sits 30 px ahead of the carrier all the way.
  EXPECT_NEAR(bumper->globalPosition().x, carrier->position.x + 30.0, 1e-6);
}

// Box2D itself pairs nothing with static or sleeping bodies that do not move; an area that
// is moved onto them must still see them.
TEST_F(PhysicsTest, AnAreaMovedOntoRestingBodiesSeesThem) {
  auto* wall = boxBody<StaticBody2D>("wall", {500, 0});
  auto* sleeper = boxBody("sleeper", {500, 300});
  auto* probe = boxArea("probe", {0, 0}, {10, 10});
  frames(60);
  ASSERT_TRUE(sleeper->isSleeping());
  std::vector<std::string> entered;
  probe->bodyEntered.connect(recordInto(entered));
  probe->position = {500, 0};
  frames(1);
  probe->position = {500, 300};
  frames(1);
  EXPECT_EQ(entered, (std::vector<std::string>{"wall", "sleeper"}));
  EXPECT_EQ(probe->overlappingBodies(), std::vector<PhysicsBody2D*>{sleeper});
  EXPECT_TRUE(sleeper->isSleeping());
  EXPECT_EQ(wall->collidingCount(), 0u);
}

TEST_F(PhysicsTest, AreasHonourLayersAndMasks) {
  struct Case {
    uint32_t areaLayer, areaMask, bodyLayer, bodyMask;
    bool seen;
  };
  for (const Case& c : {Case{1, 1, 1, 1, true}, Case{0, 2, 2, 0, true}, Case{2, 0, 0, 2, true},
                        Case{1, 2, 1, 2, false}, Case{1, 1, 2, 2, false}}) {
    SCOPED_TRACE(::testing::Message() << c.areaLayer << "/" << c.areaMask << " vs " << c.bodyLayer << "/"
                                      << c.bodyMask);
    SceneTree t;
    auto* area = t.root()->make<Area2D>("area");
    area->addShape(CollisionShape::box({50, 50}));
    area->setCollisionLayer(c.areaLayer);
    area->setCollisionMask(c.areaMask);
    auto* body = t.root()->make<StaticBody2D>("body");
    body->addShape(CollisionShape::box({10, 10}));
    body->setCollisionLayer(c.bodyLayer);
    body->setCollisionMask(c.bodyMask);
    t.frame(FRAME);
    EXPECT_EQ(area->overlaps(body), c.seen);
  }
}

TEST_F(PhysicsTest, MonitoringOffEndsOverlapsAndOnFindsThemAgain) {
  auto* area = boxArea("area", {0, 0}, {100, 100});
  auto* other = boxArea("other", {10, 0});
  boxBody<StaticBody2D>("post", {-10, 0}, {10, 10});
  std::vector<std::string> log;
  // Box2D decides the order within one step.
  auto sorted = [&log] {
    std::vector<std::string> s = log;
    std::sort(s.begin(), s.end());
    return s;
  };
  area->bodyEntered.connect([&](Node* n) { log.push_back("+" + n->name()); });
  area->bodyExited.connect([&](Node* n) { log.push_back("-" + n->name()); });
  area->areaEntered.connect([&](Node* n) { log.push_back("+" + n->name()); });
  area->areaExited.connect([&](Node* n) { log.push_back("-" + n->name()); });
  frames(1);
  EXPECT_EQ(sorted(), (std::vector<std::string>{"+other", "+post"}));

  log.clear();
  area->setMonitoring(false);
  frames(3);
  EXPECT_EQ(sorted(), (std::vector<std::string>{"-other", "-post"}));
  EXPECT_TRUE(area->overlappingAreas().empty());
  // The other area still sees this one.
  EXPECT_TRUE(other->overlaps(area));

  log.clear();
  area->setMonitoring(true);
  frames(2);
  EXPECT_EQ(sorted(), (std::vector<std::string>{"+other", "+post"}));
}

TEST_F(PhysicsTest, AnAreaLeavingTheTreeIsReportedToTheAreasItOverlaps) {
  auto* gate = boxArea("gate", {0, 0});
  auto* coin = boxArea("coin", {5, 0});
  std::vector<std::string> exited;
  gate->areaExited.connect(recordInto(exited));
  frames(1);
  ASSERT_TRUE(gate->overlaps(coin));
  auto owned = tree.root()->removeChild(coin);
  EXPECT_EQ(exited, std::vector<std::string>{"coin"});
  EXPECT_TRUE(gate->overlappingAreas().empty());
  EXPECT_EQ(world().areaCount(), 1u);
  // Back in the tree, it is found again.
  tree.root()->addChild(std::move(owned));
  frames(1);
  EXPECT_TRUE(gate->overlaps(coin));
}

}  // namespace
}  // namespace engine::testing
