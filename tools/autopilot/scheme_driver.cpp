#include "scheme_driver.h"

#include <algorithm>
#include <cmath>

#include "controls/button_controls.h"
#include "controls/slider.h"
#include "controls/wheel_controls.h"
#include "engine/interface_layer.h"
#include "hud/gui.h"
#include "vehicle/truck.h"

namespace autopilot {

namespace {
using nlohmann::ordered_json;
// Fingers: 0 steers on the gesture area, 1 to 3 hold the pedals, 4 the wheel or a steer button.
constexpr int STEER_FINGER = 0;
constexpr int WHEEL_FINGER = 4;
// A held steering wish moves the steering as a held key would: 0.05 of full travel a frame on
// the slider and the stick, and the steer buttons' 0.2 rad a frame on the wheel.
constexpr double KEY_STEP = 0.05;
// Road-wheel turn a frame the wheel is turned by at most: what the wheels follow a key at.
constexpr double WHEEL_FOLLOW = vehicle::Truck::WHEEL_ROTATION_SPEED;
// The finger grips the wheel this far out from its centre (a share of its radius).
constexpr double GRIP = 0.8;

const char* pedalFor(const std::string& action) {
  if (action == "ui_up") return "gas";
  if (action == "ui_down") return "brake";
  if (action == "ui_handbrake") return "handbrake";
  return nullptr;
}
int fingerFor(const std::string& pedal) { return pedal == "gas" ? 1 : pedal == "brake" ? 2 : 3; }
const char* padButtonFor(const std::string& action) {
  if (action == "ui_up") return "dpup";
  if (action == "ui_down") return "dpdown";
  if (action == "ui_handbrake") return "a";
  return nullptr;
}

engine::Vec2 centreOf(const engine::Control* c, double pixelsPerUnit) {
  return c->globalRect().center() * pixelsPerUnit;
}
ordered_json point(ordered_json j, engine::Vec2 p) {
  j["x"] = std::round(p.x * 1000.0) / 1000.0;
  j["y"] = std::round(p.y * 1000.0) / 1000.0;
  return j;
}
}  // namespace

const std::vector<std::string>& SchemeDriver::schemes() {
  static const std::vector<std::string> all{"keyboard", "gestures", "gestures_nopedals", "buttons", "steer_buttons",
                                            "gamepad"};
  return all;
}

std::string SchemeDriver::controlsMode(const std::string& scheme) {
  if (scheme == "keyboard" || scheme == "gestures_nopedals") return "gestures";
  return scheme;
}

bool SchemeDriver::pedalsInGestures(const std::string& scheme) { return scheme != "gestures_nopedals"; }

bool SchemeDriver::pedals() const { return scheme_ == "gestures" || scheme_ == "buttons" || scheme_ == "steer_buttons"; }

std::vector<engine::InputEvent> SchemeDriver::touch(long frame, int finger, engine::Vec2 at, bool down) {
  return keys_.line(point({{"frame", frame}, {"touch", finger}, {"pressed", down}}, at));
}

std::vector<engine::InputEvent> SchemeDriver::drag(long frame, int finger, engine::Vec2 to, engine::Vec2 by) {
  ordered_json j = point({{"frame", frame}, {"drag", finger}}, to);
  j["dx"] = std::round(by.x * 1000.0) / 1000.0;
  j["dy"] = std::round(by.y * 1000.0) / 1000.0;
  return keys_.line(j);
}

std::vector<engine::InputEvent> SchemeDriver::start(long frame, testing_support::LevelRun& run) {
  hud::GUI& gui = run.gui();
  auto* layer = dynamic_cast<engine::InterfaceLayer*>(gui.canvasLayer());
  const double pixelsPerUnit = layer ? layer->unitScale() : 1.0;
  unitsPerPixel_ = 1.0 / pixelsPerUnit;
  places_["gas"] = centreOf(gui.buttonControls->gasButton, pixelsPerUnit);
  places_["brake"] = centreOf(gui.buttonControls->brakeButton, pixelsPerUnit);
  places_["handbrake"] = centreOf(gui.buttonControls->handbrakeButton, pixelsPerUnit);
  places_["left"] = centreOf(gui.wheelControls->leftButton, pixelsPerUnit);
  places_["right"] = centreOf(gui.wheelControls->rightButton, pixelsPerUnit);
  const engine::Rect wheel = gui.wheelControls->globalRect();
  wheelCentre_ = wheel.center() * pixelsPerUnit;
  wheelRadius_ = std::min(wheel.size.x, wheel.size.y) * 0.5 * pixelsPerUnit;
  const engine::Vec2 screen = layer ? layer->screenSize() : engine::Vec2{1280, 720};
  std::vector<engine::InputEvent> out;
  auto add = [&](std::vector<engine::InputEvent> e) { out.insert(out.end(), e.begin(), e.end()); };
  if (scheme_ == "gestures" || scheme_ == "gestures_nopedals") {
    // A finger down mid-screen (in the bottom quarter without pedals, where a finger steers),
    // moved sideways just enough to pick the steering axis.
    finger_ = {screen.x * 0.5, scheme_ == "gestures" ? screen.y * 0.45 : screen.y * 0.88};
    add(touch(frame, STEER_FINGER, finger_, true));
    const engine::Vec2 pick{screen.x * 0.02, 0.0};
    finger_ += pick;
    add(drag(frame, STEER_FINGER, finger_, pick));
    // Picking the axis moves nothing; bring the finger back where it started.
    finger_ -= pick;
  } else if (wheelScheme()) {
    wheelAngle_ = -engine::PI / 2.0;
    finger_ = wheelCentre_ + engine::Vec2::fromAngle(wheelAngle_) * (wheelRadius_ * GRIP);
    add(touch(frame, WHEEL_FINGER, finger_, true));
  }
  return out;
}

bool SchemeDriver::held(const std::string& action) const {
  auto it = held_.find(action);
  return keys_.held(action) || (it != held_.end() && it->second);
}

std::vector<engine::InputEvent> SchemeDriver::set(long frame, const std::string& action, bool on) {
  const bool steering = action == "ui_left" || action == "ui_right";
  const char* pedal = pedals() ? pedalFor(action) : nullptr;
  const char* button = scheme_ == "gamepad" ? padButtonFor(action) : nullptr;
  // Keys where the scheme has nothing of its own (the gas without pedals).
  if (scheme_ == "keyboard" || (!steering && !pedal && !button)) return keys_.set(frame, action, on);
  if (held(action) == on) return {};
  held_[action] = on;
  if (pedal) return touch(frame, fingerFor(pedal), places_[pedal], on);
  if (button) return keys_.line({{"frame", frame}, {"button", button}, {"pressed", on}});
  if (scheme_ == "steer_buttons") {
    const std::string which = action == "ui_left" ? "left" : "right";
    return touch(frame, WHEEL_FINGER + (which == "left" ? 0 : 1), places_[which], on);
  }
  // The other schemes steer in tick(), frame by frame.
  return {};
}

std::vector<engine::InputEvent> SchemeDriver::tick(long frame, testing_support::LevelRun&) {
  if (scheme_ == "keyboard" || scheme_ == "steer_buttons") return {};
  const int turn = (held("ui_right") ? 1 : 0) - (held("ui_left") ? 1 : 0);
  if (turn == 0) return {};
  if (scheme_ == "gamepad") {
    const double next = std::clamp(stick_ + turn * KEY_STEP, -1.0, 1.0);
    if (next == stick_) return {};
    stick_ = next;
    return keys_.line({{"frame", frame}, {"axis", 0}, {"value", std::round(stick_ * 1e6) / 1e6}});
  }
  // The wheel turns in steerTo().
  if (wheelScheme()) return {};
  // The gesture area: the slider moves by the finger's travel in interface units.
  const engine::Vec2 by{turn * KEY_STEP * controls::Slider::SLIDER_MAX / unitsPerPixel_, 0.0};
  finger_ += by;
  return drag(frame, STEER_FINGER, finger_, by);
}

std::vector<engine::InputEvent> SchemeDriver::releaseAll(long frame) {
  std::vector<engine::InputEvent> out;
  auto add = [&](std::vector<engine::InputEvent> e) { out.insert(out.end(), e.begin(), e.end()); };
  for (const char* a : {"ui_up", "ui_down", "ui_handbrake", "ui_left", "ui_right"}) add(set(frame, a, false));
  add(keys_.releaseAll(frame));
  return out;
}

std::vector<engine::InputEvent> SchemeDriver::steerTo(long frame, double want, testing_support::LevelRun& run) {
  const vehicle::Truck* t = run.truck();
  if (!t) return {};
  const double lock = t->MAX_WHEEL_ROTATION;
  const double change = std::clamp(want * lock - t->wheelsDir, -WHEEL_FOLLOW, WHEEL_FOLLOW);
  if (std::fabs(change) < 1e-4) return {};
  // One turn of the steering wheel is a full lock of the road wheels.
  wheelAngle_ += change * 2.0 * engine::PI / lock;
  const engine::Vec2 to = wheelCentre_ + engine::Vec2::fromAngle(wheelAngle_) * (wheelRadius_ * GRIP);
  const engine::Vec2 by = to - finger_;
  finger_ = to;
  return drag(frame, WHEEL_FINGER, to, by);
}

double SchemeDriver::steeringNow(testing_support::LevelRun& run) const {
  const vehicle::Truck* t = run.truck();
  if (!t) return 0.0;
  if (scheme_ == "buttons" || scheme_ == "steer_buttons") return t->wheelsDir / t->MAX_WHEEL_ROTATION;
  return t->currentDrag.x;
}

}  // namespace autopilot
