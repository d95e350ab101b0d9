/*
 * Gathers steering turn in rotation_diff from a source chosen by controlsMode, and draws the wheel
 * from a separate angle, rotator. In "buttons", guiInput() sorts mouse and touch events into
 * press, drag and release steps, and a drag adds the change of the finger's angle about the
 * centre. In "steer_buttons", process() overwrites the same field every frame from the two child
 * buttons. onScreenResize() also sets the buttons' visibility from the scheme and truckPresent, so
 * it has to run again after either changes.
 */
#include "controls/wheel_controls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/canvas.h"

namespace controls {

namespace {
constexpr engine::Color RIM{0.08f, 0.09f, 0.11f, 0.7f};
constexpr engine::Color RIM_EDGE{1.0f, 1.0f, 1.0f, 0.4f};
constexpr engine::Color GRIP{1.0f, 0.78f, 0.25f, 0.9f};
constexpr engine::Color SPOKE{0.75f, 0.77f, 0.8f, 0.75f};
constexpr engine::Color HUB{0.16f, 0.17f, 0.2f, 0.9f};
constexpr int LEFT_BUTTON = 1;
constexpr double MARGIN = 24.0;

// Brings an angle into [-PI, PI). A finger crossing the left side from 3.1 to -3.1 gives a raw
// step of -6.2, which becomes about 0.083, the short way round.
double wrap(double a) {
  while (a >= engine::PI) a -= 2.0 * engine::PI;
  while (a < -engine::PI) a += 2.0 * engine::PI;
  return a;
}

// A round steer button with an arrow.
class SteerButton : public engine::TouchButton {
 public:
  SteerButton(std::string name, int direction) : engine::TouchButton(std::move(name)), dir_(direction) {}
  void draw(engine::Canvas& canvas) override {
    const engine::Vec2 s = size();
    const engine::Vec2 c = s * 0.5;
    const double r = std::min(s.x, s.y) * 0.5;
    canvas.drawCircle(c, r, isPressed() ? GRIP : RIM);
    canvas.drawCircle(c, r, RIM_EDGE, false, 3.0);
    const double w = r * 0.45;
    // The tip lies w towards dir_ and the two back corners 0.6 w behind the centre: for r = 50, w
    // is 22.5 and the corners sit 13.5 back.
    const std::vector<engine::Vec2> arrow{c + engine::Vec2{dir_ * w, 0}, c + engine::Vec2{-dir_ * w * 0.6, -w},
                                          c + engine::Vec2{-dir_ * w * 0.6, w}};
    canvas.drawPolygon(arrow, {1, 1, 1, 0.9f});
  }

 private:
  int dir_;
};
}  // namespace

WheelControls::WheelControls() : engine::Control("WheelControls") {
  mouseFilter = engine::MouseFilter::Stop;
  leftButton = add(std::make_unique<SteerButton>("LeftButton", -1));
  rightButton = add(std::make_unique<SteerButton>("RightButton", 1));
}

engine::Vec2 WheelControls::centre() const {
  const engine::Rect r = globalRect();
  return r.position + r.size * 0.5;
}

void WheelControls::onScreenResize(double ratio, bool flipped) {
  const bool portrait = ratio < 1.0;
  // Portrait grows the wheel as the screen narrows: ratio 0.5 gives about 397 units, while
  // landscape always gets 315.
  wheelSize_ = portrait ? 650.0 / (ratio + 0.4) * 0.55 : 450.0 * 0.7;
  const double lift = controlsMode == "steer_buttons" ? 0.03 : 0.07;
  const double y = 768.0 * lift;
  if (flipped) {
    setAnchors(1, 1, 1, 1);
    setOffsets(-MARGIN - wheelSize_, -y - wheelSize_, -MARGIN, -y);
  } else {
    setAnchors(0, 1, 0, 1);
    setOffsets(MARGIN, -y - wheelSize_, MARGIN + wheelSize_, -y);
  }
  const bool buttons = controlsMode == "steer_buttons" && truckPresent;
  const double b = wheelSize_ * 0.36;
  for (engine::TouchButton* tb : {leftButton, rightButton}) {
    tb->setVisible(buttons);
    tb->setAnchors(0.5, 0.5, 0.5, 0.5);
  }
  leftButton->setOffsets(-b - 8, -b / 2, -8, b / 2);
  rightButton->setOffsets(8, -b / 2, b + 8, b / 2);
  // process() still polls the buttons when only the truck is absent, so a hold left on a hidden
  // button would go on turning.
  if (!buttons)
    for (engine::TouchButton* tb : {leftButton, rightButton}) tb->releaseNow();
}

void WheelControls::guiInput(const engine::InputEvent& e) {
  using T = engine::InputEvent::Type;
  if (controlsMode != "buttons") return;
  int finger = -1;
  bool press = false, release = false, drag = false;
  if (e.type == T::MouseButton && e.button == LEFT_BUTTON) {
    finger = 0;
    press = e.pressed;
    release = !e.pressed;
  } else if (e.type == T::MouseMotion) {
    finger = 0;
    drag = true;
  } else if (e.type == T::TouchPress) {
    finger = e.index;
    press = e.pressed;
    release = !e.pressed;
  } else if (e.type == T::TouchDrag) {
    finger = e.index;
    drag = true;
  }
  if (finger < 0) return;
  if (press) fingerPressed(finger, e.position);
  if (drag) fingerDragged(finger, e.position);
  if (release) fingerReleased(finger, hasPoint(e.position));
  e.handled = true;
}

void WheelControls::fingerPressed(int finger, engine::Vec2 at) {
  if (!last_angle) {
    const engine::Vec2 p = at - centre();
    is_steering = true;
    last_angle = std::atan2(p.y, p.x);
  }
  _steer_touch = finger;
}

void WheelControls::fingerDragged(int finger, engine::Vec2 at) {
  if (!_steer_touch || *_steer_touch != finger) return;
  const engine::Vec2 p = at - centre();
  const double a = std::atan2(p.y, p.x);
  // Close to the hub a tiny movement swings the angle widely, so turn not yet taken is dropped.
  // The angle is still recorded below, so leaving the hub counts only from the last position.
  if (p.length() < HUB_RADIUS) {
    rotation_diff = 0.0;
  } else {
    rotation_diff = wrap(rotation_diff + a - last_angle.value_or(0.0));
  }
  last_angle = a;
}

void WheelControls::fingerReleased(int finger, bool onWheel) {
  // A lift on the wheel ends steering whichever finger it was; a lift elsewhere counts only for
  // the steering finger.
  if (!onWheel && (!_steer_touch || *_steer_touch != finger)) return;
  is_steering = false;
  last_angle.reset();
  rotation_diff = 0.0;
  if (onWheel) _steer_touch.reset();
}

void WheelControls::process(double) {
  if (controlsMode != "steer_buttons") return;
  const int turn = (rightButton->isPressed() ? 1 : 0) - (leftButton->isPressed() ? 1 : 0);
  // Assigned, not added, so untaken frames do not pile up. Both buttons held cancel to 0, yet
  // is_steering stays true.
  rotation_diff = STEER_BUTTONS_SPEED * turn;
  is_steering = rightButton->isPressed() || leftButton->isPressed();
}

void WheelControls::draw(engine::Canvas& canvas) {
  // In "steer_buttons" the wheel stays laid out under its buttons but is not drawn.
  if (controlsMode != "buttons") return;
  const engine::Vec2 s = size();
  const engine::Vec2 c = s * 0.5;
  const double r = std::min(s.x, s.y) * 0.5;
  const double rim = r * 0.14;
  canvas.drawCircle(c, r, RIM_EDGE, false, 3.0);
  canvas.drawCircle(c, r - rim * 0.5, RIM, false, rim);
  // Three spokes and a grip mark at the top, all turned with the truck's wheel.
  for (int i = 0; i < 3; ++i) {
    // At rotator 0 the spokes point to -30, 90 and 210 degrees: upper right, straight down and
    // upper left, leaving the top free for the grip mark.
    const double a = rotator - engine::PI / 2 + i * 2.0 * engine::PI / 3.0 + engine::PI / 3.0;
    canvas.drawLine(c, c + engine::Vec2::fromAngle(a) * (r - rim), SPOKE, r * 0.1);
  }
  const engine::Vec2 top = c + engine::Vec2::fromAngle(rotator - engine::PI / 2) * (r - rim * 0.5);
  canvas.drawCircle(top, rim * 0.7, GRIP);
  canvas.drawCircle(c, r * 0.22, HUB);
  canvas.drawCircle(c, r * 0.22, RIM_EDGE, false, 2.0);
}

}  // namespace controls
