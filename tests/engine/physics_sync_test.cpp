// Nodes and Box2D bodies kept in step: sleeping and woken bodies, nodes edited while their body
// sleeps, ancestors moved (by the game, by a hook, and back again), objects taken out and rebuilt.
#include <box2d/box2d.h>

#include "engine/physics_units.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Where Box2D has the object, in px.
Vec2 bodyAt(const CollisionObject2D* o) { return physics::toPixels(o->b2body()->GetPosition()); }

void expectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3);
  EXPECT_NEAR(got.y, want.y, 1e-3);
}

// A body at rest is not written back while it sleeps; once a contact wakes it its node follows
// again, to where the body went.
TEST_F(PhysicsTest, ASleepingBodyWokenByAContactIsFollowedAgain) {
  auto* prop = boxBody("prop", {200, 0});
  frames(60);
  ASSERT_TRUE(prop->isSleeping());
  const Vec2 rested = prop->position;
  frames(10);
  EXPECT_EQ(prop->position, rested);

  auto* pusher = boxBody("pusher", {0, 0});
  pusher->setMass(50.0);
  pusher->setLinearDamping(0.0);
  pusher->setLinearVelocity({400, 0});
  frames(45);
  EXPECT_FALSE(prop->isSleeping());
  EXPECT_GT(prop->position.x, 260.0);
  expectNear(prop->globalPosition(), bodyAt(prop));
}

// Editing the node of a sleeping body moves the body there at the next step, whatever its mode,
// and the node keeps what the game wrote (to the body's precision) from then on.
TEST_F(PhysicsTest, ANodeEditedWhileItsBodySleepsMovesIt) {
  struct Case {
    const char* name;
    BodyMode mode;
  };
  for (const Case& c : {Case{"dynamic", BodyMode::Dynamic}, Case{"static", BodyMode::Static},
                        Case{"kinematic", BodyMode::Kinematic}}) {
    SCOPED_TRACE(c.name);
    SceneTree t;
    auto* holder = t.root()->make<Node2D>("holder");
    holder->position = {100, 100};
    auto* body = holder->make<PhysicsBody2D>("body", c.mode);
    body->addShape(CollisionShape::box({20, 20}));
    for (int i = 0; i < 60; ++i) t.frame(FRAME);
    body->position = {300, -50};
    for (int i = 0; i < 3; ++i) t.frame(FRAME);
    expectNear(bodyAt(body), {400, 50});
    expectNear(body->position, {300, -50});
    ASSERT_EQ(t.physics().queryPoint({400, 50}).size(), 1u);
  }
}

// Moving an outer ancestor carries static bodies and areas with it and leaves a sleeping dynamic
// body where it lies in the world (its local place changes instead). Moved and moved back before
// the step, even with a fresh look at it in between, it changes nothing.
TEST_F(PhysicsTest, AncestorsMovedWhileBodiesSleep) {
  auto* outer = tree.root()->make<Node2D>("outer");
  auto* holder = outer->make<Node2D>("holder");
  auto* crate = boxBody("crate", {0, 0}, {20, 20}, holder);
  auto* wall = boxBody<StaticBody2D>("wall", {300, 0}, {20, 20}, holder);
  auto* probe = boxArea("probe", {0, 300}, {10, 10}, holder);
  auto* post = boxBody<StaticBody2D>("post", {-300, 0}, {20, 20}, holder);
  frames(60);
  ASSERT_TRUE(crate->isSleeping());

  outer->position = {1000, 0};
  outer->rotation = PI / 2;
  frames(1);
  expectNear(bodyAt(wall), {1000, 300});
  expectNear(bodyAt(probe), {700, 0});
  expectNear(bodyAt(crate), {0, 0});
  expectNear(crate->globalPosition(), {0, 0});
  EXPECT_TRUE(crate->isSleeping());

  const Vec2 crateLocal = crate->position;
  const Vec2 wallBody = bodyAt(wall);
  outer->position = {2000, 0};
  post->teleport(post->globalTransform());
  expectNear(bodyAt(post), {2000, -300});
  outer->position = {1000, 0};
  frames(1);
  EXPECT_EQ(crate->position, crateLocal);
  EXPECT_EQ(bodyAt(wall), wallBody);
  expectNear(bodyAt(post), {1000, -300});
}

// A pre-step hook is game code: a parent it moves carries its areas in the same step, and a
// dynamic body's write-back after the step uses the parent as it stands then.
TEST_F(PhysicsTest, AParentMovedByAHookIsFollowedInTheSameStep) {
  auto* holder = tree.root()->make<Node2D>("holder");
  auto* probe = boxArea("probe", {10, 0}, {10, 10}, holder);
  // Looks at the holder before the hooks run.
  boxBody<StaticBody2D>("kerb", {0, -100}, {10, 10}, holder);
  auto* crate = boxBody("crate", {0, 100}, {20, 20}, holder);
  auto* driver = boxBody("driver", {-500, 0});
  frames(1);
  driver->setPreStep([holder](BodyState&) { holder->position.x += 100.0; });
  frames(1);
  expectNear(bodyAt(probe), {110, 0});
  expectNear(crate->globalPosition(), bodyAt(crate));
  expectNear(bodyAt(crate), {0, 100});
}

// A level taken down and built again, and an object moved to another parent, follow their new
// ancestors and nothing of the old ones.
TEST_F(PhysicsTest, RebuiltAndReparentedObjectsFollowTheirNewAncestors) {
  auto* level = tree.root()->make<Node2D>("level");
  level->position = {100, 0};
  boxBody<StaticBody2D>("wall", {0, 0}, {20, 20}, level);
  auto* probe = boxArea("probe", {0, 200}, {10, 10}, level);
  frames(1);
  tree.root()->removeChild(level);
  frames(1);
  EXPECT_EQ(world().bodyCount(), 0u);

  auto* again = tree.root()->make<Node2D>("level");
  again->position = {-100, 50};
  auto* wall = boxBody<StaticBody2D>("wall", {0, 0}, {20, 20}, again);
  probe = boxArea("probe", {0, 200}, {10, 10}, again);
  frames(1);
  expectNear(bodyAt(wall), {-100, 50});
  expectNear(bodyAt(probe), {-100, 250});
  again->position = {-200, 50};
  frames(1);
  expectNear(bodyAt(wall), {-200, 50});

  // Two areas share the truck's frame; one leaves for another parent, the other stays.
  auto* truck = boxBody<KinematicBody2D>("truck", {0, 0});
  auto* yard = tree.root()->make<Node2D>("yard");
  yard->position = {0, 1000};
  auto* front = boxArea("front", {30, 0}, {10, 10}, truck);
  auto* back = boxArea("back", {-30, 0}, {10, 10}, truck);
  frames(1);
  auto owned = truck->removeChild(back);
  yard->add(std::move(owned));
  truck->position = {500, 0};
  frames(1);
  expectNear(bodyAt(front), {530, 0});
  expectNear(bodyAt(back), {-30, 1000});
  yard->position = {0, 2000};
  frames(1);
  expectNear(bodyAt(back), {-30, 2000});
  expectNear(bodyAt(front), {530, 0});
}

}  // namespace
}  // namespace engine::testing
