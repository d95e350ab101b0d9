// The on-screen steering wheel of the pedal schemes. In "buttons" a finger turns it about its
// hub; in "steer_buttons" it stays invisible and two steer buttons on its centre turn it. The
// truck takes the turn gathered since its last frame and shows its own wheel angle on it.
#pragma once

#include <optional>
#include <string>

#include "engine/control.h"
#include "engine/touch_button.h"

namespace controls {

class WheelControls : public engine::Control {
 public:
  // Wheel turn per frame while a steer button is held, radians.
  static constexpr double STEER_BUTTONS_SPEED = 0.2;
  // A finger nearer the centre than this (interface units) turns nothing.
  static constexpr double HUB_RADIUS = 30.0;

  WheelControls();

  // The wheel picture's turn, radians (the truck sets it every frame).
  double rotator = 0.0;
  // Turn gathered since the truck last took it, radians.
  double rotation_diff = 0.0;
  // A finger or a steer button is turning the wheel now.
  bool is_steering = false;
  // The steering finger's last angle about the centre, and its touch index.
  std::optional<double> last_angle;
  std::optional<int> _steer_touch;

  engine::TouchButton* leftButton = nullptr;
  engine::TouchButton* rightButton = nullptr;

  // The scheme, and whether a truck is in play (the steer buttons show only then).
  std::string controlsMode = "gestures";
  bool truckPresent = false;

  // Lays the wheel out for the screen (width / height) and the scheme; `flipped` puts it on the
  // right.
  void onScreenResize(double ratio, bool flipped);

  // Touches on the wheel: press, drag (the steering finger, wherever it goes) and release.
  void guiInput(const engine::InputEvent& event) override;
  // The steer buttons' turn, every frame in "steer_buttons".
  void process(double dt) override;
  void draw(engine::Canvas& canvas) override;

  // Finger steps (also for tests): `at` in the layer's frame.
  void fingerPressed(int finger, engine::Vec2 at);
  void fingerDragged(int finger, engine::Vec2 at);
  void fingerReleased(int finger, bool onWheel);

 private:
  engine::Vec2 centre() const;
  double wheelSize_ = 450.0;
};

}  // namespace controls
