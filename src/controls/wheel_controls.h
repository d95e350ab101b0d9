// The on-screen steering wheel of the pedal schemes: the truck turns its picture and reads how
// far the player turned it since the last frame.
#pragma once

#include "engine/control.h"

namespace controls {

class WheelControls : public engine::Control {
 public:
  WheelControls();

  // The wheel picture's turn, radians (set by the truck every frame).
  double rotator = 0.0;
  // Turn of the wheel by the player since the truck last read it, radians.
  double rotation_diff = 0.0;
  // A finger holds the wheel.
  bool is_steering = false;

  void draw(engine::Canvas& canvas) override;
};

}  // namespace controls
