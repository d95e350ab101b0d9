// A bare scene tree (no interface, no level) with helpers for rig stand-ins: a tractor is a
// vehicle::Truck body, a trailer a plain body in the trailer group.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/rigid_body_2d.h"
#include "engine/scene_tree.h"
#include "vehicle/truck.h"
#include "world/collision_layers.h"
#include "world/parking.h"

namespace world_testing {

constexpr double FRAME = 1.0 / 60.0;

class WorldTest : public ::testing::Test {
 protected:
  engine::SceneTree tree;

  void frames(int n) {
    for (int i = 0; i < n; ++i) tree.frame(FRAME);
  }

  template <class T>
  T* add(std::unique_ptr<T> node, engine::Node* parent = nullptr) {
    return (parent ? parent : tree.root())->add(std::move(node));
  }

  // A rig body of the given size (px), undamped so a set speed stays.
  template <class T>
  T* rigBody(std::unique_ptr<T> body, engine::Vec2 at, engine::Vec2 size, engine::Node* parent) {
    body->position = at;
    body->addShape(engine::CollisionShape::box(size));
    body->setCollisionLayer(world::layers::VEHICLE_LAYER);
    body->setCollisionMask(world::layers::VEHICLE_MASK);
    body->setLinearDamping(0.0);
    body->setAngularDamping(0.0);
    return (parent ? parent : tree.root())->add(std::move(body));
  }
  // A body of class vehicle::Truck and nothing more: the driving model's shapes, children and
  // per-frame work are taken out, so only the box given here meets the detectors.
  vehicle::Truck* tractor(engine::Vec2 at, engine::Vec2 size = {60, 20}, engine::Node* parent = nullptr) {
    auto truck = std::make_unique<vehicle::Truck>();
    truck->clearShapes();
    while (truck->childCount() > 0) truck->removeChild(truck->child(0));
    truck->setProcess(false);
    truck->setPhysicsProcess(false);
    truck->setPreStep(nullptr);
    truck->setContactMonitor(false);
    return rigBody(std::move(truck), at, size, parent);
  }
  engine::RigidBody2D* trailer(engine::Vec2 at, engine::Vec2 size = {120, 20}, engine::Node* parent = nullptr) {
    auto body = std::make_unique<engine::RigidBody2D>("trailer");
    body->addToGroup(world::Parking::TRAILER_GROUP);
    return rigBody(std::move(body), at, size, parent);
  }
};

}  // namespace world_testing
