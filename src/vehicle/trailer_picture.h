// The semi-trailer's box seen from above, drawn in code: frame, box, roof ribs, rear doors and,
// for a reefer, the cooling unit at the front. The tint changes its colours.
#pragma once

#include "engine/node2d.h"
#include "engine/tint.h"
#include "vehicle/vehicle_scene.h"

namespace vehicle {

class TrailerPicture : public engine::Node2D {
 public:
  explicit TrailerPicture(std::string name = "trailer") : engine::Node2D(std::move(name)) {}

  // The trailer to draw (scene px, x forward).
  TrailerScene scene;
  // Colour change of the box, as for any picture; all 0 leaves it as painted.
  engine::Tint tint{};

  void draw(engine::Canvas& canvas) override;
};

}  // namespace vehicle
