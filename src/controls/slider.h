// A bar that shows a control value from -1 to 1 (the gas and steering sliders of the HUD).
#pragma once

#include "engine/control.h"

namespace controls {

class Slider : public engine::Control {
 public:
  // Vertical sliders show gas (-1 at the forward end, the top) and brake (+1, the bottom).
  explicit Slider(std::string name, bool vertical);

  // Shows the value, clamped to -1..1.
  void setPercent(double value);
  double percent() const { return percent_; }
  bool vertical() const { return vertical_; }

  void draw(engine::Canvas& canvas) override;

 private:
  double percent_ = 0.0;
  bool vertical_;
};

}  // namespace controls
