#include "engine/physics_world.h"

namespace engine {
PhysicsWorld::PhysicsWorld() = default;
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::step(double) {}
}  // namespace engine
