// The full-screen gesture area: one finger steers or drives, a second finger adds the other axis,
// a double tap brakes, a pinch zooms while the truck stands. Every frame it also lets the
// keyboard's gas keys and the gamepad move the gas and steering. It sits under every other
// control and lets their presses through.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "controls/slider.h"
#include "controls/truck_controls.h"
#include "engine/control.h"
#include "engine/signal.h"
#include "engine/weak.h"

namespace controls {

class TapArea : public engine::Control {
 public:
  // Gesture state.
  enum mode { MODE_NONE = 0, FINGER = 1, PINCH = 2 };

  // Slider travel per interface unit of finger movement.
  static constexpr double TOUCH_SPEED_FACTOR = 1.0;
  // Normalised distance a first finger moves before it picks an axis.
  static constexpr double MIN_DIST_TO_GET_AXIS = 0.01;
  // Milliseconds within which a second press is a double tap.
  static constexpr int MIN_DOUBLETAP = 500;
  // Interface units a finger may move between the two taps of a double tap.
  static constexpr double DOUBLETAP_SLOP = 10.0;
  // The gamepad's gas picture eases by this rate per second.
  static constexpr double GAMEPAD_GAS_SPEED = 10.0;
  // Speed (px/s) below which the truck counts as standing, for pinches.
  static constexpr double STOPPED_SPEED = 4.0;
  // Normalised height below which a finger is in the bottom quarter.
  static constexpr double BOTTOM_QUARTER = 0.75;
  // In portrait a first finger's sideways travel counts this much.
  static constexpr double PORTRAIT_STEER_FACTOR = 0.73;
  // The keyboard's gas keys move the slider over its whole travel in half a second.
  static constexpr double KEYBOARD_GAS_RATE = 2.0;
  // A gas value beyond this takes the gas lock.
  static constexpr double LOCK_THRESHOLD = 0.1;

  TapArea();

  // A gesture value: direction (a draggingMode, or KEYBOARD_STEP) and the value in -1..1 on each
  // axis, negative y forward.
  engine::Signal<int, engine::Vec2> dragging;
  // A pinch step: the decrease of the finger distance and the opposite of the midpoint's movement,
  // both normalised.
  engine::Signal<double, engine::Vec2> zooming;
  engine::Signal<> doubleTap;

  // What the area works with; the interface sets them.
  engine::Weak<Slider> gasSlider;
  engine::Weak<Slider> steeringSlider;
  // True in the frame of an on-screen button's input and the next (a press then belongs to it).
  std::function<bool()> wasJustButtonPress;
  // The current truck's speed measure, px/s; nothing while there is no truck.
  std::function<std::optional<double>()> truckSpeed;
  // A driving input of the gamepad through its bindings (a state::GamepadIndex), 0..1.
  std::function<double(int)> gamepadInput;

  // The control scheme; setting it shows and hides the sliders.
  void setControlsMode(const std::string& scheme);
  const std::string& controlsMode() const { return controlsMode_; }

  // Forgets the gesture in progress and puts both sliders at 0; announces nothing.
  void reset();
  // Records the two flags (the driver out of the cab); gestures go on as before.
  void toggle(bool dragDisabled = false, bool zoomDisabled = false);
  bool dragDisabled() const { return dragDisabled_; }
  bool zoomDisabled() const { return zoomDisabled_; }
  // The truck stands (no truck: it counts as standing, so a pinch can look around the level).
  bool is_stopped() const;

  mode currentMode = MODE_NONE;
  draggingMode currentDraggingMode = NONE;
  bool secondFingerIsHor = false;
  bool secondIsFirst = false;
  bool secondIsButton = false;
  // The gas lock: -1, 0 (none) or +1.
  int vertical_drag_lock_sign = 0;
  engine::Vec2 drag1Start{}, drag1{}, drag2Start{}, drag2{};
  engine::Vec2 dragVector{};
  // Milliseconds of the last counted finger-0 press (-1: none), and where it was.
  double lastTap = -1.0;
  engine::Vec2 lastTapPos{};
  double initialZoom = 0.0;
  engine::Vec2 initialTranslation{};
  // The screen in pixels, at the last resize.
  engine::Vec2 screenRect{1024, 768};

  // Finger 0 is the left mouse button or touch 0; finger 1 is touch 1.
  void guiInput(const engine::InputEvent& event) override;
  // The keyboard step and, in the gamepad scheme, the gamepad step.
  void process(double dt) override;

  // Finger steps (also for tests): positions in the layer's frame, movement in interface units.
  void fingerPressed(int finger, engine::Vec2 at);
  void fingerReleased(int finger);
  void fingerDragged(int finger, engine::Vec2 at, engine::Vec2 movement);

 private:
  engine::Vec2 normalised(engine::Vec2 layerPoint) const;
  bool gesturesButtons() const;
  bool pedalScheme() const { return controlsMode_ == "buttons" || controlsMode_ == "steer_buttons"; }
  void clearLockIfLow();
  void endDrag();
  void pinchStep();
  void keyboardStep(double dt);
  void gamepadStep(double dt);
  double gas() const;
  void setGas(double v);
  double steering() const;

  std::string controlsMode_ = "gestures";
  bool dragDisabled_ = false;
  bool zoomDisabled_ = false;
  bool mouseDown_ = false;
};

}  // namespace controls
