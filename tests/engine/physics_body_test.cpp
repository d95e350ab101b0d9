// Bodies: modes, units, impulses, damping, the pre-step hook, shapes and queries.
#include <cmath>

#include "engine/log.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Float precision of Box2D, seen through pixel units.
constexpr double PX_TOLERANCE = 0.05;

TEST_F(PhysicsTest, VelocityIsInPixelsPerSecondAndNodesFollow) {
  auto* b = boxBody("b", {10, 20});
  b->setLinearDamping(0.0);
  b->setLinearVelocity({120, -60});
  frames(60);
  EXPECT_NEAR(b->position.x, 130.0, PX_TOLERANCE);
  EXPECT_NEAR(b->position.y, -40.0, PX_TOLERANCE);
  EXPECT_NEAR(b->linearVelocity().x, 120.0, 1e-3);
}

// A ball is shot at a body of each mode: only a dynamic one is pushed; a kinematic one keeps
// its own velocity; a static one stays put and stops the ball.
TEST_F(PhysicsTest, ModesAnswerAHitAsTheyShould) {
  struct Case {
    BodyMode mode;
    bool targetMoves;
    bool ballStopped;
  };
  for (const Case& c : {Case{BodyMode::Static, false, true}, Case{BodyMode::Kinematic, false, true},
                        Case{BodyMode::Dynamic, true, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SceneTree t;
    auto* target = t.root()->add(std::make_unique<PhysicsBody2D>("target", c.mode));
    target->position = {200, 0};
    target->addShape(CollisionShape::box({40, 200}));
    auto* ball = t.root()->add(std::make_unique<RigidBody2D>("ball"));
    ball->addShape(CollisionShape::circle(10));
    ball->setLinearDamping(0.0);
    ball->setLinearVelocity({400, 0});
    for (int i = 0; i < 60; ++i) t.frame(FRAME);
    EXPECT_EQ(target->position.x > 201.0, c.targetMoves);
    EXPECT_NEAR(target->position.y, 0.0, 1.0);
    EXPECT_EQ(ball->position.x < 180.0, c.ballStopped) << ball->position.x;
  }
}

TEST_F(PhysicsTest, KinematicMovesAtItsVelocityAndPushesDynamic) {
  auto* pusher = boxBody<KinematicBody2D>("pusher", {0, 0});
  auto* crate = boxBody("crate", {100, 0});
  pusher->setLinearVelocity({100, 0});
  frames(120);
  EXPECT_NEAR(pusher->position.x, 200.0, PX_TOLERANCE);
  EXPECT_NEAR(pusher->linearVelocity().x, 100.0, 1e-3);
  EXPECT_GT(crate->position.x, 230.0);
}

// Box 100 x 50 px of 2 kg: I = m (w^2 + h^2) / 12 in kg px^2. An impulse J down at the right
// edge gives v = J / m and w = (r x J) / I, clockwise.
TEST_F(PhysicsTest, ImpulseAtAPointSpinsTheBody) {
  auto* b = boxBody("b", {300, 300}, {100, 50});
  b->setMass(2.0);
  const double inertia = 2.0 * (100.0 * 100.0 + 50.0 * 50.0) / 12.0;
  b->applyImpulse({0, 100}, {350, 300});
  EXPECT_NEAR(b->linearVelocity().y, 50.0, 1e-3);
  EXPECT_NEAR(b->angularVelocity(), 50.0 * 100.0 / inertia, 1e-4);
  EXPECT_GT(b->angularVelocity(), 0.0);

  auto* c = boxBody("c", {0, 300}, {100, 50});
  c->applyCentralImpulse({0, 100});
  EXPECT_NEAR(c->angularVelocity(), 0.0, 1e-9);
  EXPECT_NEAR(c->linearVelocity().y, 100.0, 1e-3);

  frames(1);
  EXPECT_GT(b->rotation, 0.0);
  EXPECT_EQ(c->rotation, 0.0);
}

TEST_F(PhysicsTest, MassCanBeSetBeforeAndAfterEnteringAndSpreadsOverShapes) {
  auto* b = boxBody("b", {0, 0}, {100, 100});
  b->setMass(4.0);
  b->applyCentralImpulse({40, 0});
  EXPECT_NEAR(b->linearVelocity().x, 10.0, 1e-3);

  auto early = std::make_unique<RigidBody2D>("early");
  early->setMass(0.5);
  early->addShape(CollisionShape::box({10, 10}));
  early->addShape(CollisionShape::circle(30, {100, 0}));
  auto* e = tree.root()->add(std::move(early));
  e->applyCentralImpulse({0, 1});
  EXPECT_NEAR(e->linearVelocity().y, 2.0, 1e-3);
}

// Negative damping takes the world's value, also when the world's value changes later.
TEST_F(PhysicsTest, NegativeDampingSelectsTheWorldDefault) {
  world().setDefaultLinearDamping(2.0);
  world().setDefaultAngularDamping(3.0);
  auto* byWorld = boxBody("byWorld", {0, 0});
  auto* same = boxBody("same", {0, 200});
  auto* none = boxBody("none", {0, 400});
  same->setLinearDamping(2.0);
  same->setAngularDamping(3.0);
  none->setLinearDamping(0.0);
  none->setAngularDamping(0.0);
  for (auto* b : {byWorld, same, none}) {
    b->setLinearVelocity({100, 0});
    b->setAngularVelocity(1.0);
  }
  frames(30);
  EXPECT_LT(byWorld->linearVelocity().x, 50.0);
  EXPECT_DOUBLE_EQ(byWorld->linearVelocity().x, same->linearVelocity().x);
  EXPECT_DOUBLE_EQ(byWorld->angularVelocity(), same->angularVelocity());
  EXPECT_NEAR(none->linearVelocity().x, 100.0, 1e-3);
  EXPECT_NEAR(none->angularVelocity(), 1.0, 1e-5);

  world().setDefaultLinearDamping(0.0);
  double before = byWorld->linearVelocity().x;
  frames(30);
  EXPECT_NEAR(byWorld->linearVelocity().x, before, 1e-3);
  EXPECT_LT(same->linearVelocity().x, before);
}

TEST_F(PhysicsTest, PreStepHookReplacesVelocityBeforeEachStep) {
  auto* b = boxBody("b", {0, 0});
  b->setLinearDamping(0.0);
  int calls = 0;
  b->setPreStep([&](BodyState& s) {
    ++calls;
    EXPECT_EQ(s.body, b);
    EXPECT_DOUBLE_EQ(s.step, FRAME);
    EXPECT_NEAR(s.transform.origin.x, b->position.x, 1e-9);
    // Whatever pushed the body sideways, it only runs down.
    s.linearVelocity = {0, 60};
  });
  for (int i = 0; i < 60; ++i) {
    b->applyCentralImpulse({500, 0});
    frames(1);
  }
  EXPECT_EQ(calls, 60);
  EXPECT_NEAR(b->position.x, 0.0, 1e-6);
  EXPECT_NEAR(b->position.y, 60.0, PX_TOLERANCE);
}

// Props are put back by setting their transform in the hook; the body moves with the node.
TEST_F(PhysicsTest, PreStepHookCanMoveABody) {
  auto* prop = boxBody<StaticBody2D>("prop", {0, 0});
  prop->setPreStep([](BodyState& s) { s.transform = Transform2D{{500, 100}, 0.5, {1, 1}}; });
  frames(1);
  EXPECT_NEAR(prop->position.x, 500.0, 1e-3);
  EXPECT_NEAR(prop->rotation, 0.5, 1e-6);
  auto found = world().queryPoint({500, 100});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], prop);
  EXPECT_TRUE(world().queryPoint({0, 0}).empty());
}

// A node edited by the game moves its body at the next step: directly for any body, through
// an ancestor for static ones; a dynamic body keeps its world place when an ancestor moves.
TEST_F(PhysicsTest, EditedNodesMoveTheirBodies) {
  auto* holder = tree.root()->make<Node2D>("holder");
  auto* wall = boxBody<StaticBody2D>("wall", {0, 0}, {20, 20}, holder);
  auto* crate = boxBody("crate", {300, 0}, {20, 20}, holder);
  frames(1);

  crate->position = {300, 200};
  holder->position = {1000, 0};
  frames(1);
  EXPECT_EQ(world().queryPoint({1000, 0}).size(), 1u);
  EXPECT_TRUE(world().queryPoint({0, 0}).empty());
  EXPECT_NEAR(wall->globalPosition().x, 1000.0, 1e-3);
  // An edited node is placed through its parent as the parent stands now.
  ASSERT_EQ(world().queryPoint({1300, 200}).size(), 1u);

  // Moving only the parent leaves the crate where it is in the world.
  holder->position = {2000, 0};
  frames(1);
  auto atCrate = world().queryPoint({1300, 200});
  ASSERT_EQ(atCrate.size(), 1u);
  EXPECT_EQ(atCrate[0], crate);
  EXPECT_NEAR(crate->globalPosition().x, 1300.0, 1e-3);
  EXPECT_NEAR(crate->position.x, -700.0, 1e-3);
  EXPECT_NEAR(wall->globalPosition().x, 2000.0, 1e-3);
  EXPECT_EQ(world().queryPoint({2000, 0}).size(), 1u);
}

// A body inside a body (the truck's rear-wheel body) moves by its own physics; when the outer
// one moves, the inner node's local transform changes so that its global one stays true.
TEST_F(PhysicsTest, ABodyInsideAMovingBodyStaysWhereItsPhysicsPutsIt) {
  auto* truck = boxBody("truck", {0, 0}, {120, 40});
  auto* wheels = boxBody("wheels", {-40, 100}, {16, 16}, truck);
  truck->setLinearDamping(0.0);
  truck->setLinearVelocity({120, 0});
  truck->setAngularVelocity(0.5);
  frames(60);
  EXPECT_NEAR(wheels->globalPosition().x, -40.0, 1e-3);
  EXPECT_NEAR(wheels->globalPosition().y, 100.0, 1e-3);
  EXPECT_NEAR(wheels->globalRotation(), 0.0, 1e-6);
  EXPECT_GT((wheels->position - Vec2(-40, 100)).length(), 50.0);
}

TEST_F(PhysicsTest, TeleportMovesAtOnceAndKeepsVelocity) {
  auto* b = boxBody("b", {0, 0});
  b->setLinearVelocity({50, 0});
  b->teleport({400, 400}, 1.0);
  EXPECT_EQ(b->position, Vec2(400, 400));
  EXPECT_EQ(world().queryPoint({400, 400}).size(), 1u);
  EXPECT_NEAR(b->linearVelocity().x, 50.0, 1e-3);
}

// Shapes in local px with offsets and angles; points just inside and outside each.
TEST_F(PhysicsTest, ShapesCoverWhatTheySay) {
  struct Case {
    const char* what;
    CollisionShape shape;
    Vec2 inside;
    Vec2 outside;
  };
  std::vector<Vec2> octagonPlus;
  for (int i = 0; i < 12; ++i) octagonPlus.push_back(Vec2::fromAngle(2.0 * PI * i / 12) * 100.0);
  const Case cases[] = {
      {"box", CollisionShape::box({100, 20}), {48, 8}, {52, 0}},
      {"offset box", CollisionShape::box({20, 20}, {100, 0}), {108, 0}, {0, 0}},
      {"turned box", CollisionShape::box({100, 20}, {}, PI / 2), {0, 48}, {48, 0}},
      {"circle", CollisionShape::circle(30, {0, 50}), {0, 78}, {0, 15}},
      {"triangle", CollisionShape::polygon({{0, 0}, {100, 0}, {0, 100}}), {10, 80}, {60, 60}},
      {"12 points, split", CollisionShape::polygon(octagonPlus), {-95, 0}, {-99, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SceneTree t;
    auto* b = t.root()->make<StaticBody2D>("b");
    b->position = {1000, 1000};
    ASSERT_GE(b->addShape(c.shape), 0);
    t.frame(FRAME);
    EXPECT_EQ(t.physics().queryPoint(c.inside + b->position).size(), 1u);
    EXPECT_TRUE(t.physics().queryPoint(c.outside + b->position).empty());
  }
}

TEST_F(PhysicsTest, UnusableShapesAreRefusedWithALogLine) {
  std::vector<std::string> lines;
  log::setQuiet(true);
  int sink = log::addSink([&](const std::string& l) { lines.push_back(l); });
  auto* b = tree.root()->make<RigidBody2D>("truck");
  EXPECT_EQ(b->addShape(CollisionShape::polygon({{0, 0}, {100, 0}, {20, 20}, {0, 100}})), -1);
  EXPECT_EQ(b->addShape(CollisionShape::polygon({{0, 0}, {100, 0}})), -1);
  EXPECT_EQ(b->addShape(CollisionShape::box({0, 10})), -1);
  EXPECT_EQ(b->addShape(CollisionShape::circle(NAN)), -1);
  EXPECT_EQ(b->addShape(CollisionShape::segment({5, 5}, {5, 5})), -1);
  EXPECT_EQ(b->shapeCount(), 0u);
  log::removeSink(sink);
  log::setQuiet(false);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_NE(lines[0].find("truck"), std::string::npos);
  EXPECT_NE(lines[0].find("not convex"), std::string::npos);
  frames(2);
}

TEST_F(PhysicsTest, SegmentWallStopsABall) {
  auto* wall = tree.root()->make<StaticBody2D>("wall");
  wall->addShape(CollisionShape::segment({100, -100}, {100, 100}));
  auto* ball = tree.root()->make<RigidBody2D>("ball");
  ball->addShape(CollisionShape::circle(10));
  ball->setLinearVelocity({300, 0});
  frames(60);
  EXPECT_LT(ball->position.x, 100.0);
}

TEST_F(PhysicsTest, RestingBodiesSleepUnlessForbidden) {
  auto* dozer = boxBody("dozer", {0, 0});
  auto* insomniac = boxBody("insomniac", {200, 0});
  insomniac->setCanSleep(false);
  frames(60);
  EXPECT_TRUE(dozer->isSleeping());
  EXPECT_FALSE(insomniac->isSleeping());
  dozer->wake();
  EXPECT_FALSE(dozer->isSleeping());
  dozer->applyCentralImpulse({10, 0});
  dozer->sleep();
  EXPECT_TRUE(dozer->isSleeping());
  EXPECT_EQ(dozer->linearVelocity(), Vec2(0, 0));

  // A hook that leaves a zero velocity alone does not keep a body awake.
  dozer->setPreStep([](BodyState& s) { s.linearVelocity = s.linearVelocity * 1.0; });
  frames(5);
  EXPECT_TRUE(dozer->isSleeping());
}

TEST_F(PhysicsTest, RaycastFindsTheNearestSolidBodyOnTheMask) {
  auto* near = boxBody<StaticBody2D>("near", {100, 0});
  auto* far = boxBody<StaticBody2D>("far", {300, 0});
  auto* ghost = boxArea("ghost", {50, 0});
  (void)ghost;
  far->setCollisionLayer(2);
  auto hit = world().raycast({0, 0}, {500, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->body, near);
  EXPECT_NEAR(hit->point.x, 80.0, PX_TOLERANCE);
  EXPECT_NEAR(hit->normal.x, -1.0, 1e-5);
  auto onTwo = world().raycast({0, 0}, {500, 0}, 2);
  ASSERT_TRUE(onTwo);
  EXPECT_EQ(onTwo->body, far);
  EXPECT_FALSE(world().raycast({0, 100}, {500, 100}));
}

TEST_F(PhysicsTest, VelocitySetOutsideTheTreeIsKeptForEntry) {
  auto b = std::make_unique<RigidBody2D>("b");
  b->addShape(CollisionShape::box({10, 10}));
  b->setLinearDamping(0.0);
  b->setLinearVelocity({60, 0});
  auto* raw = tree.root()->add(std::move(b));
  frames(60);
  EXPECT_NEAR(raw->position.x, 60.0, PX_TOLERANCE);
  auto back = tree.root()->removeChild(raw);
  EXPECT_FALSE(raw->isInWorld());
  EXPECT_NEAR(raw->linearVelocity().x, 60.0, 1e-3);
  tree.root()->addChild(std::move(back));
  frames(60);
  EXPECT_NEAR(raw->position.x, 120.0, PX_TOLERANCE);
}

}  // namespace
}  // namespace engine::testing
