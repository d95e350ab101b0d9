// A loose prop: a rigid body of the author's shape (cone, crate, barrier), drawn as its
// outline filled with a colour or covered by a picture. The level makes dynamic ones resettable.
#pragma once

#include <vector>

#include "engine/rigid_body_2d.h"
#include "engine/texture.h"

namespace world {

class PropBody : public engine::RigidBody2D {
 public:
  // Mass in kg by default.
  static constexpr double DEFAULT_MASS = 10.0;

  explicit PropBody(std::string name = "prop");

  // The drawn outline in local px (the collision shapes follow the same outline).
  std::vector<engine::Vec2> outline;
  // Fill colour when there is no picture.
  engine::Color color = engine::Color::rgb(0xff7a1a);
  // Picture stretched over the outline's bounds; null fills with the colour.
  engine::TextureRef texture;
  // True for round props (cones): drawn with a light centre.
  bool round = false;

  void draw(engine::Canvas& canvas) override;

 private:
  std::vector<int> indices_;
  std::vector<engine::Vec2> cachedFor_;
};

}  // namespace world
