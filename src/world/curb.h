// A kerb: a drawn line of red and white blocks whose trigger area reports the rig's trigger
// areas to the rig (the truck halves its speed and runs its crash rule).
#pragma once

#include "engine/line2d.h"
#include "engine/signal.h"
#include "world/impact_penalty.h"

namespace engine {
class Area2D;
}

namespace world {

class Curb : public engine::Line2D, public ImpactPenaltyFlag {
 public:
  // Length of one painted block along the line, px.
  static constexpr double BLOCK_LENGTH = 22.0;
  // Drawn thickness by default, px.
  static constexpr double DEFAULT_THICKNESS = 10.0;

  explicit Curb(std::string name = "curb");

  // The detector: one segment per pair of neighbouring points once started; null when the
  // kerb is decoration only (noImpactPenalty), which removes it at start.
  engine::Area2D* area() const { return area_; }

  // Announced after each report, with the rig part that was told.
  engine::Signal<engine::Node*> hit;

  void ready() override;
  void draw(engine::Canvas& canvas) override;
  std::optional<engine::Rect> drawBounds() const override;

 private:
  void onAreaEntered(engine::Node* other);

  engine::Area2D* area_ = nullptr;
};

}  // namespace world
