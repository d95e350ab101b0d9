// A tall wall: a wall whose boxes use the integer half-length and which casts shadows from the
// truck's lights (one occluder per segment, light mask 4).
#pragma once

#include "world/wall.h"

namespace world {

class TallWall : public Wall {
 public:
  // Collision half-thickness in percent of the drawn thickness, by default.
  static constexpr int DEFAULT_PADDING_PERC = 30;

  explicit TallWall(std::string name = "tallwall");

  // Adds the occluders after the wall's boxes.
  void ready() override;
  void draw(engine::Canvas& canvas) override;

 private:
  bool occludersBuilt_ = false;
};

}  // namespace world
