// Tyres seen from above: a single steered tyre (the tractor's front wheels, which stand straight
// at rotation pi/2) or an axle with dual tyres at both ends (the trailer's axle pictures).
#pragma once

#include "engine/node2d.h"

namespace vehicle {

class TyrePicture : public engine::Node2D {
 public:
  // With halfTrack 0 a single tyre lengthwise along local y; otherwise an axle along local y
  // (x forward) with dual tyres at +-halfTrack.
  TyrePicture(std::string name, double halfTrack) : engine::Node2D(std::move(name)), halfTrack(halfTrack) {}

  // Scene px from the centre to each tyre pair; 0 for a single tyre.
  double halfTrack = 0.0;
  // Tyre radius (half its length seen from above) and half its width, scene px.
  double radius = 17.0;
  double halfWidth = 8.0;

  void draw(engine::Canvas& canvas) override;
};

}  // namespace vehicle
