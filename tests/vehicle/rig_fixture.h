// A flat test ground with one rig on it, no interface: frames of a chosen length, the rig's
// bodies at hand, and walls to drive into.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/deferred.h"
#include "engine/node2d.h"
#include "engine/physics_world.h"
#include "engine/scene_tree.h"
#include "engine/static_body_2d.h"
#include "vehicle/motor.h"
#include "vehicle/trailer.h"
#include "vehicle/truck.h"
#include "vehicle/truck_placeholder.h"
#include "vehicle/truck_trailer.h"
#include "vehicle/vehicle_back_axle.h"
#include "world/collision_layers.h"

namespace vehicle::testing {

constexpr double FRAME = 1.0 / 60.0;

class RigTest : public ::testing::Test {
 protected:
  engine::SceneTree tree;
  engine::Node2D* level = nullptr;
  TruckTrailer* rig = nullptr;

  void SetUp() override {
    engine::clearDeferred();
    level = tree.root()->make<engine::Node2D>("level");
  }

  // Spawns a rig as the level does: placed, added, then set up, and lets it settle into its joints.
  TruckTrailer* spawn(int feet = 53, const std::string& letter = "c", engine::Vec2 at = {1000, 1000},
                      double rotation = 0.0, int truckType = 1, int maxImpacts = 5) {
    TruckPlaceholder ph;
    ph.trailerSize_20_28_35_40_45_48_53_100_13_7_1 = feet;
    ph.trailerAxlesType = letter;
    ph.truckType = truckType;
    auto r = TruckTrailer::instantiate();
    r->position = at;
    r->rotation = rotation;
    r->maxImpacts = maxImpacts;
    rig = level->add(std::move(r));
    rig->setupByPlaceholder(&ph);
    frames(3);
    return rig;
  }

  Truck& truck() { return *rig->_truck.get(); }
  Trailer& trailer() { return *rig->_trailer.get(); }

  void frames(int n, double dt = FRAME) {
    for (int i = 0; i < n; ++i) tree.frame(dt);
  }

  // A solid wall: a static box of `size` centred at `at` (level px).
  engine::StaticBody2D* wall(engine::Vec2 at, engine::Vec2 size) {
    auto* w = level->make<engine::StaticBody2D>("wall");
    w->position = at;
    w->setCollisionLayer(world::layers::SCENERY_LAYER);
    w->setCollisionMask(world::layers::SCENERY_MASK);
    w->addShape(engine::CollisionShape::box(size));
    return w;
  }

  // Speed of the tractor along its heading, level px/s.
  double forwardSpeed() {
    Truck& t = truck();
    return t.linearVelocity().dot(engine::Vec2::fromAngle(t.globalRotation()));
  }
};

}  // namespace vehicle::testing
