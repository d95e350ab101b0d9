/*
 * Checks a parking bay that watches the bodies inside it and on its frame, and reports through its
 * parked and inside signals. The driving tests place a tractor, and often a trailer, step frames
 * so that the physics fills the bay's lists, then read counters that the signals raise. A park
 * needs a tractor slower than the limit, no rig part on the frame and, in a direct bay, the right
 * heading. Once parked, the bay stays so until isParked is cleared, as a level reset does.
 */
#include <algorithm>

#include "engine/area_2d.h"
#include "engine/line2d.h"
#include "world/parking.h"
#include "world/world_label.h"
#include "world_fixture.h"

using world_testing::WorldTest;

namespace {

// The bay's centre in the level; with width 300 and height 60 it spans x 350..650, y 270..330,
// and its frame bands are 25 px wide.
const engine::Vec2 BAY{500, 300};
// Far from every bay.
const engine::Vec2 AWAY{2000, 2000};

}  // namespace

class ParkingTest : public WorldTest {
 protected:
  world::Parking* bay = nullptr;
  int parkedCount = 0;
  int insideCount = 0;

  // Size and direction are set before add, so that the bay already has them when it enters the
  // tree. Bays made here share the two counters, so with two bays a count does not tell which one
  // parked.
  world::Parking* makeBay(engine::Vec2 at, bool direct = false) {
    auto b = std::make_unique<world::Parking>();
    b->position = at;
    b->width = 300;
    b->height = 60;
    b->direct = direct;
    world::Parking* raw = add(std::move(b));
    raw->parked.connect([this] { ++parkedCount; });
    raw->inside.connect([this] { ++insideCount; });
    return raw;
  }
  void SetUp() override {}
  // bay stays null until a test calls this; tests that need other bays call makeBay and leave it
  // null.
  void standardBay(bool direct = false) { bay = makeBay(BAY, direct); }
};

TEST_F(ParkingTest, GeometryFollowsWidthAndHeightAtHalfScale) {
  auto b = std::make_unique<world::Parking>();
  b->width = 550;
  b->height = 90;
  b->updateWidth();
  world::Parking& p = *b;
  EXPECT_EQ(p.scale, (engine::Vec2{0.5, 0.5}));
  // Lines in the bay's frame.
  EXPECT_EQ(p.line1->points, (std::vector<engine::Vec2>{{550, 90}, {-550, 90}}));
  EXPECT_EQ(p.line2->points, (std::vector<engine::Vec2>{{550, -90}, {-550, -90}}));
  EXPECT_EQ(p.line3->position, (engine::Vec2{550 + world::Parking::LINE_THICKNESS, 0}));
  EXPECT_EQ(p.line3->points, (std::vector<engine::Vec2>{{0, 90}, {0, -90}}));
  EXPECT_EQ(p.line4->position, (engine::Vec2{-550, 0}));
  EXPECT_EQ(p.label->position, (engine::Vec2{-160, 0}));
  // Shapes in the level's px, half the bay frame's units.
  ASSERT_EQ(p.container->shapeCount(), 1u);
  // 550 bay units times the scale of 0.5 make 275 px to either side.
  EXPECT_EQ(p.container->shape(0).a, (engine::Vec2{-275, 0}));
  EXPECT_EQ(p.container->shape(0).b, (engine::Vec2{275, 0}));
  ASSERT_EQ(p.borders->shapeCount(), 4u);
  struct Box {
    size_t index;
    engine::Vec2 centre, half;
  };
  // For a height of 90 the bay's edge is 45 px from the centre, so the top band runs from -45 to
  // -95: centre -70, half 25. Its half length is 275 plus 50 px at each end, 325, and the side
  // bands likewise reach 45 + 50 = 95, so the bands overlap at the corners.
  const Box boxes[] = {{world::Parking::TOP, {0, -70}, {325, 25}},
                       {world::Parking::BOTTOM, {0, 70}, {325, 25}},
                       {world::Parking::LEFT, {-300, 0}, {25, 95}},
                       {world::Parking::RIGHT, {300, 0}, {25, 95}}};
  for (const Box& box : boxes) {
    EXPECT_EQ(p.borders->shape(box.index).offset, box.centre) << box.index;
    EXPECT_EQ(p.borders->shape(box.index).size * 0.5, box.half) << box.index;
  }
}

TEST_F(ParkingTest, ATractorAtExactlyTheSpeedLimitDoesNotParkJustBelowItDoes) {
  standardBay();
  vehicle::Truck* truck = tractor({600, 300});
  trailer({480, 300});
  truck->setLinearVelocity({world::Parking::MIN_TRUCK_BODY_VEL_TO_PARK, 0});
  frames(30);
  EXPECT_FALSE(bay->isParked);
  EXPECT_EQ(parkedCount, 0);
  EXPECT_FALSE(truck->parked);
  EXPECT_EQ(bay->line1->color, world::Parking::LINE_PAINT) << "a rig still moving lights nothing";

  truck->setLinearVelocity({4.99, 0});
  frames(2);
  EXPECT_TRUE(bay->isParked);
  EXPECT_EQ(parkedCount, 1);
  EXPECT_TRUE(truck->parked);
  // Standing still inside lights every line until the level resets the bay.
  for (engine::Line2D* l : {bay->line1, bay->line2, bay->line3, bay->line4})
    EXPECT_EQ(l->color, world::Parking::LIT_PAINT);
  truck->teleport(AWAY, 0);
  frames(2);
  // The truck is taken away first, because a still tractor inside would park again as soon as the
  // flag is cleared.
  bay->isParked = false;
  frames(1);
  EXPECT_EQ(bay->line1->color, world::Parking::LINE_PAINT);
}

TEST_F(ParkingTest, ATrailerTailAcrossEitherEndNeverParks) {
  for (double tailX : {380.0, 620.0}) {
    parkedCount = 0;
    standardBay();
    auto* rig = add(std::make_unique<engine::Node2D>("rig"));
    // Tractor inside the bay, the trailer reaching over the left or the right end.
    tractor({tailX < BAY.x ? 600.0 : 400.0, 300}, {60, 20}, rig);
    // The trailer is 120 px long: at 380 it spans 320..440 and crosses the left edge at 350, at
    // 620 it spans 560..680 and crosses the right edge at 650.
    engine::RigidBody2D* tr = trailer({tailX, 300}, {120, 20}, rig);
    frames(20);
    EXPECT_EQ(parkedCount, 0) << tailX;
    ASSERT_EQ(bay->borderBodies.size(), 1u) << tailX;
    EXPECT_EQ(bay->borderBodies[0].get(), tr);
    bay->queueFree();
    rig->queueFree();
    // The frame lets the queued nodes go before the next round builds its own bay and rig in the
    // same place.
    frames(1);
  }
}

TEST_F(ParkingTest, ARigSpawnedInsideParksWithoutInside) {
  standardBay();
  tractor({600, 300});
  trailer({480, 300});
  frames(3);
  // inside announces a passage from not fully in to fully in; a rig that starts inside has made
  // none, yet it still parks.
  EXPECT_EQ(insideCount, 0);
  EXPECT_EQ(parkedCount, 1);
}

TEST_F(ParkingTest, ComingFullyInAnnouncesInsideAndOtherBodiesDoNotCount) {
  standardBay();
  // A loose body on the frame is not part of the rig and does not hold the park up.
  auto* stray = add(std::make_unique<engine::RigidBody2D>("crate"));
  stray->addShape(engine::CollisionShape::box({20, 20}));
  // At y 240..260 the crate lies within the top band, on the vehicle layer, so only its not being
  // a tractor or trailer keeps it out of the lists.
  stray->position = {500, 250};
  stray->setCollisionLayer(world::layers::VEHICLE_LAYER);
  vehicle::Truck* truck = tractor({600, 300});
  engine::RigidBody2D* tr = trailer({360, 300});
  truck->setLinearVelocity({0, 0});
  frames(3);
  EXPECT_EQ(parkedCount, 0);
  EXPECT_EQ(insideCount, 0);
  tr->teleport({480, 300}, 0);
  frames(3);
  EXPECT_EQ(insideCount, 1);
  EXPECT_EQ(parkedCount, 1);
  nlohmann::json trace = bay->trace();
  std::sort(trace["containerBodies"].begin(), trace["containerBodies"].end());
  EXPECT_EQ(trace, (nlohmann::json{{"containerBodies", {"trailer", "truck"}},
                                   {"borderBodies", nlohmann::json::array()},
                                   {"isParked", true}}));
}

TEST_F(ParkingTest, ADirectBayEnteredTheWrongWayShowsTheLabelAndNeverParks) {
  standardBay(true);
  EXPECT_TRUE(bay->direction->visible);
  // Tractor at the -x end, the trailer towards +x: everything else holds.
  vehicle::Truck* truck = tractor({400, 300});
  engine::RigidBody2D* tr = trailer({560, 300});
  frames(30);
  EXPECT_EQ(parkedCount, 0);
  EXPECT_FALSE(bay->correctDirection);
  EXPECT_TRUE(bay->label->visible);

  // The label goes once no tractor or trailer touches the centre line.
  truck->teleport(AWAY, 0);
  frames(2);
  EXPECT_TRUE(bay->label->visible) << "the trailer is still on the line";
  tr->teleport(AWAY + engine::Vec2{0, 200}, 0);
  frames(2);
  EXPECT_FALSE(bay->label->visible);

  // The right way round it parks.
  truck->teleport({600, 300}, 0);
  tr->teleport({480, 300}, 0);
  frames(3);
  EXPECT_TRUE(bay->correctDirection);
  EXPECT_FALSE(bay->label->visible);
  EXPECT_EQ(parkedCount, 1);
}

TEST_F(ParkingTest, AutoWidthDecidesWhetherTheLevelSizesTheBay) {
  standardBay();
  bay->autoWidth = false;
  bay->setWidth(550);
  EXPECT_DOUBLE_EQ(bay->width, 300);
  // A refused setWidth must leave the shape alone too: 300 units at half scale still give 150 px.
  EXPECT_EQ(bay->container->shape(0).b, (engine::Vec2{150, 0}));
  bay->autoWidth = true;
  bay->setWidth(550);
  EXPECT_DOUBLE_EQ(bay->width, 550);
  EXPECT_EQ(bay->container->shape(0).b, (engine::Vec2{275, 0}));
}

TEST_F(ParkingTest, AfterAParkNothingChangesUntilTheLevelReArmsTheBay) {
  standardBay();
  vehicle::Truck* truck = tractor({600, 300});
  trailer({480, 300});
  frames(3);
  ASSERT_EQ(parkedCount, 1);
  truck->teleport(AWAY, 0);
  frames(3);
  truck->teleport({600, 300}, 0);
  frames(3);
  EXPECT_EQ(parkedCount, 1);
  EXPECT_TRUE(bay->isParked);
  EXPECT_TRUE(truck->parked);

  // The level's reset re-arms it: the next still tractor parks again.
  bay->isParked = false;
  frames(2);
  EXPECT_EQ(parkedCount, 2);
}

TEST_F(ParkingTest, TwoBaysHaveTheirOwnShapesAndLists) {
  world::Parking* a = makeBay(BAY);
  world::Parking* b = makeBay({500, 900});
  a->setWidth(500);
  EXPECT_EQ(a->container->shape(0).b, (engine::Vec2{250, 0}));
  EXPECT_EQ(b->container->shape(0).b, (engine::Vec2{150, 0}));
  EXPECT_NE(a->container, b->container);
  // No trailer is added: a tractor alone, 100 px right of the second bay's centre, is enough to
  // park there.
  tractor({600, 900});
  frames(3);
  EXPECT_TRUE(a->containerBodies.empty());
  EXPECT_EQ(b->containerBodies.size(), 1u);
  EXPECT_TRUE(b->isParked);
  EXPECT_FALSE(a->isParked);
}
