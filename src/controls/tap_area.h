// The full-screen gesture area: dragging steers and drives, a double tap brakes, a pinch zooms.
// It sits under every other control and lets their presses through.
#pragma once

#include "controls/truck_controls.h"
#include "engine/control.h"
#include "engine/signal.h"

namespace controls {

class TapArea : public engine::Control {
 public:
  TapArea();

  // A drag in progress: direction and the value in -1..1 on each axis (negative y forward).
  engine::Signal<int, engine::Vec2> dragging;
  // A pinch: change of the zoom factor and the pan in normalised screen units.
  engine::Signal<double, engine::Vec2> zooming;
  engine::Signal<> doubleTap;

  // Forgets every gesture in progress and reports both values as 0.
  void reset();
  // Turns dragging and zooming off or on (the driver out of the cab cannot drive).
  void toggle(bool dragDisabled, bool zoomDisabled);
  bool dragDisabled() const { return dragDisabled_; }
  bool zoomDisabled() const { return zoomDisabled_; }
  engine::Vec2 value() const { return value_; }
  int direction() const { return direction_; }

 private:
  engine::Vec2 value_{};
  int direction_ = NONE;
  bool dragDisabled_ = false;
  bool zoomDisabled_ = false;
};

}  // namespace controls
