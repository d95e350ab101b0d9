// A scene tree with helpers to place bodies and areas and run physics frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/area_2d.h"
#include "engine/kinematic_body_2d.h"
#include "engine/physics_world.h"
#include "engine/pin_joint_2d.h"
#include "engine/rigid_body_2d.h"
#include "engine/scene_tree.h"
#include "engine/static_body_2d.h"

namespace engine::testing {

constexpr double FRAME = 1.0 / 60.0;

class PhysicsTest : public ::testing::Test {
 protected:
  SceneTree tree;

  PhysicsWorld& world() { return tree.physics(); }

  // One frame of 1/60 s, which is exactly one physics tick.
  void frames(int n) {
    for (int i = 0; i < n; ++i) tree.frame(FRAME);
  }

  // A body of the given type with one box shape, placed at `at` under `parent` (root by default).
  template <class T = RigidBody2D>
  T* boxBody(const std::string& name, Vec2 at, Vec2 size = {40, 40}, Node* parent = nullptr) {
    auto body = std::make_unique<T>(name);
    body->position = at;
    body->addShape(CollisionShape::box(size));
    return (parent ? parent : tree.root())->add(std::move(body));
  }

  Area2D* boxArea(const std::string& name, Vec2 at, Vec2 size = {40, 40}, Node* parent = nullptr) {
    auto area = std::make_unique<Area2D>(name);
    area->position = at;
    area->addShape(CollisionShape::box(size));
    return (parent ? parent : tree.root())->add(std::move(area));
  }
};

// A listener that appends the announced node's name to `names`.
inline std::function<void(Node*)> recordInto(std::vector<std::string>& names) {
  return [&names](Node* n) { names.push_back(n ? n->name() : "<null>"); };
}

}  // namespace engine::testing
