/*
 * Checks the collision shapes that scenery builds and the flag by which it opts out of the impact
 * penalty. Kerbs, walls and buildings take their points or size before they are added to the tree
 * and have their shapes straight afterwards, so many checks run no frame. Kerbs also watch for the
 * rig's trigger areas and emit a hit signal with the rig part, which takes steps of the physics.
 * The functions that turn points into boxes and outline segments are tested on their own, without
 * a tree.
 */
#include <cmath>

#include "engine/area_2d.h"
#include "engine/light_occluder2d.h"
#include "engine/physics_world.h"
#include "engine/static_body_2d.h"
#include "vehicle/truck_trailer.h"
#include "world/curb.h"
#include "world/parking.h"
#include "world/rig_hooks.h"
#include "world/impact_penalty.h"
#include "world/poly_building.h"
#include "world/poly_outlined.h"
#include "world/scalable_building.h"
#include "world/static_obstacle.h"
#include "world/tall_wall.h"
#include "world/wall.h"
#include "world/wall_geometry.h"
#include "world/wall_sep.h"
#include "world_fixture.h"

using world_testing::WorldTest;

namespace {

engine::Vec2 halfSize(const engine::CollisionShape& s) { return s.size * 0.5; }

// A trigger area of the rig that kerbs detect, as the truck and trailer scenes carry them.
engine::Area2D* rigTrigger(engine::Node* body, engine::Vec2 size) {
  auto area = std::make_unique<engine::Area2D>("kerbSensor");
  area->addShape(engine::CollisionShape::box(size));
  area->setCollisionLayer(world::layers::RIG_TRIGGER_LAYER);
  area->setCollisionMask(world::layers::RIG_TRIGGER_MASK);
  return body->add(std::move(area));
}

// A trailer stand-in that hands kerb reports to its tractor, as the rig's trailer does.
class HookedTrailer : public engine::RigidBody2D, public world::RigHooks {
 public:
  HookedTrailer() : engine::RigidBody2D("trailer") { addToGroup(world::Parking::TRAILER_GROUP); }
  // Has to be set before the trailer meets a kerb, since hit_curb forwards straight through it.
  vehicle::Truck* truck = nullptr;
  void hit_curb(engine::Node* area) override { truck->hit_curb(area); }
};

}  // namespace

class CurbTest : public WorldTest {
 protected:
  world::Curb* curb(std::vector<engine::Vec2> pts, bool decoration = false) {
    auto c = std::make_unique<world::Curb>();
    // Points and flag are set before add, since area() is read straight afterwards with no frame
    // in between.
    c->points = std::move(pts);
    c->noImpactPenalty = decoration;
    return add(std::move(c));
  }
};

TEST_F(CurbTest, OneSegmentPerPairOfNeighbouringPointsFromEachPointBack) {
  world::Curb* c = curb({{0, 0}, {100, 0}, {100, 50}, {300, 50}});
  ASSERT_NE(c->area(), nullptr);
  ASSERT_EQ(c->area()->shapeCount(), 3u);
  for (size_t i = 1; i < c->points.size(); ++i) {
    const engine::CollisionShape& s = c->area()->shape(i - 1);
    EXPECT_EQ(s.type, engine::CollisionShape::Type::Segment);
    EXPECT_EQ(s.a, c->points[i]);
    EXPECT_EQ(s.b, c->points[i - 1]);
  }
}

TEST_F(CurbTest, ReportsEveryRigPartAboveTheDetectorButNotBareBodies) {
  world::Curb* c = curb({{0, 300}, {1000, 300}});
  std::vector<engine::Node*> told;
  c->hit.connect([&](engine::Node* t) { told.push_back(t); });

  // Both rig parts start at y 100, well clear of the kerb at y 300, so the list must stay empty
  // until one of them is moved onto it.
  auto* rig = add(std::make_unique<vehicle::TruckTrailer>());
  vehicle::Truck* truck = tractor({100, 100}, {60, 20}, rig);
  auto hooked = std::make_unique<HookedTrailer>();
  hooked->truck = truck;
  HookedTrailer* tr = rigBody(std::move(hooked), {300, 100}, {120, 20}, rig);
  rigTrigger(truck, {60, 20});
  rigTrigger(tr, {120, 20});
  // A tractor body without trigger areas never sets a kerb off.
  vehicle::Truck* bare = tractor({600, 300});
  frames(2);
  EXPECT_TRUE(told.empty());

  truck->teleport({100, 300}, 0);
  frames(2);
  ASSERT_EQ(told.size(), 1u);
  // The signal carries the body above the trigger area, not the area itself.
  EXPECT_EQ(told[0], truck);
  tr->teleport({300, 300}, 0);
  frames(2);
  // The truck still stands on the kerb, so a count of 2 also shows that staying there is not
  // reported again.
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[1], tr) << "the trailer is told, and hands the report to its tractor";
  EXPECT_NE(told[0], bare);
}

TEST_F(CurbTest, ADecorationKerbHasNoAreaAndReportsNothing) {
  world::Curb* c = curb({{0, 300}, {1000, 300}}, true);
  int reports = 0;
  c->hit.connect([&](engine::Node*) { ++reports; });
  // The flag leaves the kerb without a detecting area, so the trigger on the kerb line has nothing
  // to set off.
  EXPECT_EQ(c->area(), nullptr);
  EXPECT_EQ(c->findChild("area"), nullptr);
  vehicle::Truck* truck = tractor({100, 300});
  rigTrigger(truck, {60, 20});
  frames(3);
  EXPECT_EQ(reports, 0);
}

TEST(WallGeometry, BoxSizesOfWallsAndTallWalls) {
  // A 101.3 px segment, thickness 20, padding 40 %: h = 8; l = 101 once the fraction goes.
  const double h = world::wallHalfThickness(20, 40);
  EXPECT_DOUBLE_EQ(h, 8.0);
  struct Case {
    bool tall;
    engine::Vec2 half;
  };
  // Both kinds drop the fraction of 101.3, then differ in the halving: the wall takes 101 / 2 =
  // 50.5 and adds 8 for 58.5, the tall wall divides as integers, 50 + 8 = 58.
  for (const Case c : {Case{false, {58.5, 8}}, Case{true, {58, 8}}}) {
    auto boxes = world::wallBoxes({{10, 20}, {10 + 101.3, 20}}, h, c.tall);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(halfSize(boxes[0]), c.half) << (c.tall ? "tall" : "wall");
    // The centre uses the uncut length, 10 + 50.65 = 60.65, although the box size does not.
    EXPECT_NEAR(boxes[0].offset.x, 10 + 101.3 / 2, 1e-9);
    EXPECT_NEAR(boxes[0].offset.y, 20, 1e-9);
    // Turned by the angle of q - p, from the later point back to the earlier.
    EXPECT_NEAR(std::abs(boxes[0].angle), engine::PI, 1e-9);
  }
}

class WallTest : public WorldTest {};

TEST_F(WallTest, BoxesAreInWorldCoordinatesOnABodyAtTheOrigin) {
  auto* parent = add(std::make_unique<engine::Node2D>("layer"));
  parent->position = {1000, 0};
  auto w = std::make_unique<world::Wall>();
  w->position = {100, 50};
  w->rotation = engine::PI / 2;
  // Through the quarter turn and both offsets these become (1100, 50), (1100, 250) and (1000, 250)
  // in the world.
  w->points = {{0, 0}, {200, 0}, {200, 100}};
  w->noImpactPenalty = true;
  world::Wall* wall = add(std::move(w), parent);
  // The physics holds the boxes where the wall is drawn from the start, before any step (a level
  // waits paused behind its information window): a body left where the wall stood would shift
  // every box by the wall's own place until the first step.
  EXPECT_FALSE(tree.physics().queryPoint({1100, 150}, world::layers::SCENERY_LAYER).empty());
  frames(1);

  engine::StaticBody2D* body = wall->staticBody();
  ASSERT_EQ(body, wall->getNode("sep/staticBody"));
  ASSERT_EQ(body->shapeCount(), 2u);
  // An identity transform is what lets the shapes hold world coordinates: any move or turn left on
  // the body would be applied on top of them.
  const engine::Transform2D g = body->globalTransform();
  EXPECT_NEAR(g.origin.x, 0, 1e-9);
  EXPECT_NEAR(g.origin.y, 0, 1e-9);
  EXPECT_NEAR(g.rotation, 0, 1e-12);
  // The first segment runs from world (1100, 50) down to (1100, 250).
  EXPECT_NEAR(body->shape(0).offset.x, 1100, 1e-9);
  EXPECT_NEAR(body->shape(0).offset.y, 150, 1e-9);
  EXPECT_EQ(halfSize(body->shape(0)), (engine::Vec2{100 + 8, 8}));
  // The crash rule reads the flag on the body's parent: `sep` carries the wall's.
  EXPECT_TRUE(world::hasNoImpactPenalty(body->parent()));
  EXPECT_TRUE(body->parent()->isInGroup(world::NO_IMPACT_PENALTY_GROUP));
  EXPECT_EQ(body->collisionLayer(), world::layers::SCENERY_LAYER);
}

TEST_F(WallTest, TallWallsCastShadowsPerSegmentWithLightMaskFour) {
  auto w = std::make_unique<world::TallWall>();
  w->points = {{0, 0}, {101.3, 0}, {101.3, 60}};
  world::TallWall* wall = add(std::move(w));
  frames(1);
  EXPECT_EQ(wall->paddingPerc, 30);
  ASSERT_EQ(wall->staticBody()->shapeCount(), 2u);
  // h = 20 * 30 / 100 = 6; the first box has half-length 101 / 2 = 50 (integer) + 6.
  EXPECT_EQ(halfSize(wall->staticBody()->shape(0)), (engine::Vec2{56, 6}));
  std::vector<engine::LightOccluder2D*> occluders;
  for (const auto& c : wall->children())
    if (auto* o = dynamic_cast<engine::LightOccluder2D*>(c.get())) occluders.push_back(o);
  ASSERT_EQ(occluders.size(), 2u);
  EXPECT_EQ(occluders[0]->lightMask, 4);
  // The shadow shape is thinner than the box, 3.996 px to each side instead of 6, and it ends at
  // the segment's own points, with the uncut 101.3 and no added half thickness.
  const double d = 0.666 * 6;
  const std::vector<engine::Vec2> expected = {{101.3, d}, {101.3, -d}, {0, -d}, {0, d}};
  ASSERT_EQ(occluders[0]->polygon.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(occluders[0]->polygon[i].x, expected[i].x, 1e-9);
    EXPECT_NEAR(occluders[0]->polygon[i].y, expected[i].y, 1e-9);
  }
}

TEST(PolygonOutline, NPointsGiveNSegmentsClosedBackToTheFirst) {
  for (size_t n : {3u, 4u, 7u}) {
    std::vector<engine::Vec2> pts;
    for (size_t i = 0; i < n; ++i) pts.push_back(engine::Vec2::fromAngle(2 * engine::PI * i / n) * 100);
    auto segs = world::outlineSegments(pts);
    ASSERT_EQ(segs.size(), n);
    // The closing segment starts at the first point and ends at the last, as if the first came
    // again after it; for a triangle that is from point 0 back to point 2.
    EXPECT_EQ(segs.back().a, pts.front());
    EXPECT_EQ(segs.back().b, pts.back());
  }
}

TEST_F(WallTest, PolygonBuildingCollidesOnItsOutlineOnce) {
  auto b = std::make_unique<world::PolyBuilding>();
  b->points = {{0, 0}, {200, 0}, {200, 100}, {100, 150}, {0, 100}};
  world::PolyBuilding* building = add(std::move(b));
  // Entering the tree builds the outline and leaves the flag down, so no rebuild is pending.
  EXPECT_FALSE(building->updateCollision);
  EXPECT_EQ(building->staticBody()->shapeCount(), 5u);
  // A solid body inside the hollow outline touches nothing.
  auto* inside = add(std::make_unique<engine::RigidBody2D>("box"));
  // The box covers x 90..110 and y 50..70, wholly within the outline, so it would touch a filled
  // polygon but not the five edges.
  inside->position = {100, 60};
  inside->addShape(engine::CollisionShape::box({20, 20}));
  inside->setCollisionLayer(world::layers::SOLID);
  inside->setCollisionMask(world::layers::SOLID);
  inside->setContactMonitor(true);
  frames(3);
  EXPECT_EQ(inside->collidingCount(), 0u);
}

TEST_F(WallTest, OutlinedPolygonClosesItsLine) {
  auto p = std::make_unique<world::PolyOutlined>();
  p->points = {{0, 0}, {10, 0}, {5, 8}};
  p->thickness = 3;
  world::PolyOutlined* poly = add(std::move(p));
  ASSERT_EQ(poly->line()->points.size(), 4u);
  EXPECT_EQ(poly->line()->points.back(), poly->points.front());
  EXPECT_DOUBLE_EQ(poly->line()->width, 3);
}

TEST_F(WallTest, ScalableBuildingBoxIsCentredAndSmallerByTheMargins) {
  struct Case {
    int h, v;
    engine::Vec2 half;
  };
  // A vertical margin of -1 takes over the horizontal one, while 0 is a real margin: 80 and -1
  // give (400 - 80) / 2 = 160 and (300 - 80) / 2 = 110, and 16 and 40 give 192 and 130.
  for (const Case c : {Case{80, -1, {160, 110}}, Case{16, 40, {192, 130}}, Case{0, 0, {200, 150}}}) {
    auto b = std::make_unique<world::ScalableBuilding>();
    b->size = {400, 300};
    b->collisionMarginH = c.h;
    b->collisionMarginV = c.v;
    b->noImpactPenalty = true;
    b->modulate = {0.5f, 0.5f, 0.5f, 0.5f};
    world::ScalableBuilding* building = add(std::move(b));
    engine::StaticBody2D* body = building->staticBody();
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->shapeCount(), 1u);
    EXPECT_EQ(halfSize(body->shape(0)), c.half) << c.h << " " << c.v;
    EXPECT_EQ(body->shape(0).offset, (engine::Vec2{200, 150}));
    EXPECT_EQ(body->collisionLayer(), 6u);
    EXPECT_EQ(body->collisionMask(), 2u);
    EXPECT_TRUE(body->parent()->isInGroup(world::NO_IMPACT_PENALTY_GROUP));
    EXPECT_EQ(building->modulate, engine::Color{});
    building->queueFree();
  }
}

TEST_F(WallTest, FlaggedSceneryJoinsTheCrashRulesGroupAtStart) {
  auto f = std::make_unique<world::StaticObstacle>();
  f->noImpactPenalty = true;
  world::StaticObstacle* flagged = add(std::move(f));
  auto* plain = add(std::make_unique<world::StaticObstacle>());
  auto* grouped = add(std::make_unique<engine::Node2D>("marked"));
  grouped->addToGroup(world::NO_IMPACT_PENALTY_GROUP);
  EXPECT_TRUE(flagged->isInGroup(world::NO_IMPACT_PENALTY_GROUP));
  EXPECT_FALSE(plain->isInGroup(world::NO_IMPACT_PENALTY_GROUP));
  // Group membership alone is enough, for a node without the flag as well; null counts as not
  // exempt.
  EXPECT_TRUE(world::hasNoImpactPenalty(flagged));
  EXPECT_FALSE(world::hasNoImpactPenalty(plain));
  EXPECT_TRUE(world::hasNoImpactPenalty(grouped));
  EXPECT_FALSE(world::hasNoImpactPenalty(nullptr));
  // The crash rule asks about the body's parent, which here is the obstacle itself; for a wall it
  // is the sep node.
  EXPECT_EQ(flagged->staticBody()->parent(), flagged);
}
