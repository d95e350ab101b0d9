// The pedal cluster of the pedal schemes (and of the gesture scheme with pedal buttons): gas,
// brake and handbrake, each taking a finger of its own. It reports presses and releases; the
// interface hands them to the truck as the "gas", "brake" and "handbrake" buttons.
#pragma once

#include <string>

#include "engine/signal.h"
#include "engine/touch_button.h"

namespace controls {

// One pedal: a tall plate with its label, pressed while a finger holds it.
class Pedal : public engine::TouchButton {
 public:
  Pedal(std::string name, std::string label, engine::Color tint);
  std::string label;
  engine::Color tint;
  // Font size of the label, interface units.
  double fontSize = 30.0;
  void draw(engine::Canvas& canvas) override;
};

class ButtonControls : public engine::Control {
 public:
  ButtonControls();

  Pedal* gasButton = nullptr;
  Pedal* brakeButton = nullptr;
  Pedal* handbrakeButton = nullptr;

  // A pedal's report: its button name and whether it is now held, with the finger.
  engine::Signal<std::string, bool, int> report;

  // Lays the row out for the screen: `ratio` is width / height, `flipped` puts the pedals on the
  // left. Sizes in interface units of the parent (the whole screen).
  void layoutFor(double ratio, bool flipped);
  // The row's extent after layoutFor, interface units: its width from the screen's side edge
  // (margin included) and its height from the bottom edge.
  double reachFromSide() const { return reachFromSide_; }
  double reachFromBottom() const { return reachFromBottom_; }

 private:
  double reachFromSide_ = 0.0;
  double reachFromBottom_ = 0.0;
};

}  // namespace controls
