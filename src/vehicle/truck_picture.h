// The tractor seen from above, drawn in code from its scene's look: chassis, tanks, rear tyres,
// fifth wheel, cab and hood. The tint changes its colours as it would a picture's.
#pragma once

#include "engine/node2d.h"
#include "engine/tint.h"
#include "vehicle/vehicle_scene.h"

namespace vehicle {

class TruckPicture : public engine::Node2D {
 public:
  explicit TruckPicture(std::string name = "truck") : engine::Node2D(std::move(name)) {}

  // The tractor to draw (scene px, x forward).
  TruckScene scene;
  // x of the rear axle and of the fifth wheel, scene px.
  double rearAxleX = -180.0;
  double fifthWheelX = -150.0;
  // Colour change of the paint, as for any picture; all 0 leaves it as painted.
  engine::Tint tint{};

  void draw(engine::Canvas& canvas) override;
};

}  // namespace vehicle
