// How the autopilot's wishes (hold gas, brake, handbrake; steer left or right) become input of
// one control scheme: keys; pedal touches and a steering finger on the gesture area; pedals and a
// finger turning the on-screen wheel; pedals and the wheel's steer buttons; or a gamepad's stick,
// D-pad and A button. Every event is written as a script line, so a replay sees the same input.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "key_script.h"
#include "level_run.h"

namespace autopilot {

class SchemeDriver {
 public:
  // The schemes it can drive: "keyboard" (keys in the default scheme), "gestures",
  // "gestures_nopedals" (a steering finger in the bottom quarter, keys for the gas), "buttons",
  // "steer_buttons", "gamepad".
  static const std::vector<std::string>& schemes();
  // The save record's controlsMode and gestures_btns for a scheme.
  static std::string controlsMode(const std::string& scheme);
  static bool pedalsInGestures(const std::string& scheme);

  explicit SchemeDriver(std::string scheme) : scheme_(std::move(scheme)) {}
  const std::string& scheme() const { return scheme_; }
  KeyScript& script() { return keys_; }

  // Puts the steering finger down where the scheme needs one; once the level runs.
  std::vector<engine::InputEvent> start(long frame, testing_support::LevelRun& run);
  // Holds or releases one of the driving actions ("ui_up", "ui_down", "ui_handbrake",
  // "ui_left", "ui_right") from this frame on.
  std::vector<engine::InputEvent> set(long frame, const std::string& action, bool held);
  bool held(const std::string& action) const;
  // The steering motion of this frame while a steering wish is held.
  std::vector<engine::InputEvent> tick(long frame, testing_support::LevelRun& run);
  // Lets go of everything.
  std::vector<engine::InputEvent> releaseAll(long frame);
  // The wheel scheme turns the wheel straight toward a wished steering (-1..1) instead of holding
  // steering wishes: as fast as the road wheels follow a key, WHEEL_FOLLOW a frame.
  bool turnsToTarget() const { return wheelScheme(); }
  std::vector<engine::InputEvent> steerTo(long frame, double want, testing_support::LevelRun& run);
  // Where the steering stands now, -1..1 (full left to full right).
  double steeringNow(testing_support::LevelRun& run) const;

 private:
  std::vector<engine::InputEvent> touch(long frame, int finger, engine::Vec2 at, bool down);
  std::vector<engine::InputEvent> drag(long frame, int finger, engine::Vec2 to, engine::Vec2 by);
  bool pedals() const;
  bool wheelScheme() const { return scheme_ == "buttons"; }

  std::string scheme_;
  KeyScript keys_;
  std::map<std::string, bool> held_;
  // The steering finger (gesture area or wheel) and where it is, window px.
  engine::Vec2 finger_{};
  engine::Vec2 wheelCentre_{};
  double wheelRadius_ = 0.0;
  double wheelAngle_ = 0.0;
  // Interface units per window px.
  double unitsPerPixel_ = 1.0;
  // The gamepad stick's position, -1..1.
  double stick_ = 0.0;
  // Where each pedal and steer button is, window px.
  std::map<std::string, engine::Vec2> places_;
};

}  // namespace autopilot
