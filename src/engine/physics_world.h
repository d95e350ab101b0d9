// The physics world over Box2D.
#pragma once

namespace engine {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  // Advances the world by dt game seconds.
  void step(double dt);
};

}  // namespace engine
