// A dragging slider: the gas and steering sliders of the gesture schemes. The gesture area moves
// its knob target; the knob eases toward it. The gas slider stands upright with forward (-1) at
// the top, so each knob follows the finger that moves it.
#pragma once

#include "engine/control.h"

namespace controls {

class Slider : public engine::Control {
 public:
  // The knob's travel to each side, in the slider's own units.
  static constexpr int SLIDER_MAX = 300;
  // The knob eases toward its target at this rate per second.
  static constexpr double KNOB_EASE = 10.0;

  explicit Slider(std::string name, bool vertical);

  int sliderMax = SLIDER_MAX;
  // The knob's target, -sliderMax..sliderMax once set through setPercent.
  double sliderPosition = 0.0;

  // Sets the target from a value, clamped to -1..1.
  void setPercent(double value);
  // The target as a value; not clamped (the gesture area moves the target directly).
  double getPercent() const { return sliderPosition / sliderMax; }
  double percent() const { return getPercent(); }
  // Where the knob is drawn now, as a value.
  double knob() const { return knob_ / sliderMax; }
  bool vertical() const { return vertical_; }

  void process(double dt) override;
  void draw(engine::Canvas& canvas) override;

 private:
  double knob_ = 0.0;
  bool vertical_;
};

}  // namespace controls
