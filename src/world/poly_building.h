// A low building of any outline: a filled polygon whose outline alone collides (a hollow set of
// segments on its static body).
#pragma once

#include "engine/polygon2d.h"

namespace engine {
class StaticBody2D;
}

namespace world {

class PolyBuilding : public engine::Polygon2D {
 public:
  explicit PolyBuilding(std::string name = "polyBuilding");

  // One-shot switch: the outline is rebuilt while it is true, which clears it.
  bool updateCollision = true;

  engine::StaticBody2D* staticBody() const { return body_; }

  // Rebuilds the outline when updateCollision is set.
  void ready() override;
  void draw(engine::Canvas& canvas) override;
  std::optional<engine::Rect> drawBounds() const override;

 private:
  engine::StaticBody2D* body_ = nullptr;
};

}  // namespace world
