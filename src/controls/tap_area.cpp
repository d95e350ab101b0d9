/*
 * Turns touches, the mouse, keys and a gamepad into targets for the gas and steering sliders, and
 * into dragging, zooming and double-tap signals. guiInput sorts events into finger 0 and finger 1;
 * a press or the first movement gives a finger its axis, and later drags move that axis's slider.
 * currentMode tells a drag from a pinch, currentDraggingMode tells which axes are active, and
 * secondFingerIsHor tells which finger has which when both are. Key and gamepad steps run from
 * process and share the sliders with the fingers. Gas is negative for forward throughout, matching
 * screen y, which grows downward.
 */
#include "controls/tap_area.h"

#include <cmath>

#include "engine/input.h"
#include "engine/interface_layer.h"
#include "engine/scene_tree.h"
#include "state/global.h"

namespace controls {

namespace {
using state::InputSource;
constexpr int LEFT_BUTTON = 1;

int sign(double v) { return v > 0.0 ? 1 : (v < 0.0 ? -1 : 0); }

state::Global* global() { return state::Global::instance(); }

void setHorizontalSource(InputSource s) {
  if (auto* g = global()) g->last_horizontal_action_type = s;
}
void setVerticalSource(InputSource s) {
  if (auto* g = global()) g->last_vertical_action_type = s;
}
// Without a Global both sources read as Keyboard, which matches none of the tests in process and
// gamepadStep, so the per-frame steps then move no slider.
InputSource verticalSource() { return global() ? global()->last_vertical_action_type : InputSource::Keyboard; }
InputSource horizontalSource() { return global() ? global()->last_horizontal_action_type : InputSource::Keyboard; }
}  // namespace

TapArea::TapArea() : engine::Control("zoomer") {
  // Under every other control; presses that no button takes reach it.
  mouseFilter = engine::MouseFilter::Pass;
  setAnchors(0, 0, 1, 1);
}

bool TapArea::gesturesButtons() const {
  auto* g = global();
  if (!g) return true;
  state::SaveValue v = g->get_save_var("gestures_btns", true);
  // A saved value of another type counts as true, the same as a missing one.
  return v.is_boolean() ? v.get<bool>() : true;
}

void TapArea::setControlsMode(const std::string& scheme) {
  controlsMode_ = scheme;
  const bool gamepad = scheme == "gamepad";
  if (Slider* s = steeringSlider.get()) s->setVisible(scheme == "gestures" || gamepad);
  if (Slider* s = gasSlider.get()) {
    s->setVisible(gamepad || (scheme == "gestures" && !gesturesButtons()));
    // A hidden gas slider returns to 0, since gas() would otherwise go on reporting the last drag.
    // The steering slider keeps its target when hidden.
    if (!s->visible) s->setPercent(0);
  }
}

double TapArea::gas() const { return gasSlider ? gasSlider->getPercent() : 0.0; }
void TapArea::setGas(double v) {
  if (Slider* s = gasSlider.get()) s->setPercent(v);
}
double TapArea::steering() const { return steeringSlider ? steeringSlider->getPercent() : 0.0; }

// Unlike endDrag this emits nothing, and it centres the sliders, which endDrag leaves where they
// are.
void TapArea::reset() {
  initialTranslation = {};
  currentDraggingMode = NONE;
  currentMode = MODE_NONE;
  if (Slider* s = gasSlider.get()) s->setPercent(0);
  if (Slider* s = steeringSlider.get()) s->setPercent(0);
}

void TapArea::toggle(bool dragDisabled, bool zoomDisabled) {
  dragDisabled_ = dragDisabled;
  zoomDisabled_ = zoomDisabled;
}

bool TapArea::is_stopped() const {
  std::optional<double> v = truckSpeed ? truckSpeed() : std::nullopt;
  // An unknown speed counts as stopped, so pinching works when there is no truck to ask.
  return !v || std::fabs(*v) < STOPPED_SPEED;
}

// Maps a point to fractions of the area: with the area at (100, 0) and 800x400 in size, (300, 300)
// becomes (0.25, 0.75). Distances between such points are fractions too, so the same length means
// different screen distances across and down. An area without size gives the origin instead of
// dividing by zero.
engine::Vec2 TapArea::normalised(engine::Vec2 p) const {
  const engine::Rect r = globalRect();
  if (r.size.x <= 0.0 || r.size.y <= 0.0) return {};
  return {(p.x - r.position.x) / r.size.x, (p.y - r.position.y) / r.size.y};
}

void TapArea::clearLockIfLow() {
  // The comparison is signed. Forward gas is negative, so the lock outlasts this call just while
  // the slider is past the threshold on the reverse side.
  if (gas() <= LOCK_THRESHOLD) vertical_drag_lock_sign = 0;
}

// The modes are cleared before the signal goes out, so a listener that looks at them sees the
// gesture as finished.
void TapArea::endDrag() {
  currentMode = MODE_NONE;
  currentDraggingMode = NONE;
  dragging.emit(NONE, {});
}

void TapArea::guiInput(const engine::InputEvent& e) {
  using T = engine::InputEvent::Type;
  auto* layer = dynamic_cast<engine::InterfaceLayer*>(canvasLayer());
  // Movements are divided by this to get interface units, which the sliders work in. Positions
  // stay unscaled because normalised divides them by the area's own size.
  const double units = layer ? layer->unitScale() : 1.0;
  switch (e.type) {
    case T::MouseButton:
      // The left button is finger 0 (a real finger 0 arrives here as the same).
      if (e.button != LEFT_BUTTON) return;
      mouseDown_ = e.pressed;
      e.pressed ? fingerPressed(0, e.position) : fingerReleased(0);
      e.handled = true;
      break;
    case T::MouseMotion:
      // Hovering without the button held must not steer.
      if (!mouseDown_) return;
      fingerDragged(0, e.position, e.relative / units);
      e.handled = true;
      break;
    case T::TouchPress:
      // Finger 0 already arrives as the left button and would be handled twice here; fingers from
      // 2 up are ignored.
      if (e.index != 1) return;
      e.pressed ? fingerPressed(1, e.position) : fingerReleased(1);
      e.handled = true;
      break;
    case T::TouchDrag:
      if (e.index != 1) return;
      fingerDragged(1, e.position, e.relative / units);
      e.handled = true;
      break;
    default:
      break;
  }
}

void TapArea::fingerPressed(int finger, engine::Vec2 at) {
  const engine::Vec2 p = normalised(at);
  const bool justButton = wasJustButtonPress && wasJustButtonPress();
  if (finger == 0) {
    // Finger 0 is holding a button, so finger 1 may act as the first gesture finger. Leaving here
    // also keeps button presses out of the double-tap timing.
    if (justButton) {
      secondIsFirst = true;
      return;
    }
    secondIsFirst = false;
    clearLockIfLow();
    const double now = tree() ? static_cast<double>(tree()->msecSinceStart()) : 0.0;
    // A negative lastTap means that no tap is pending. The time is stored again after a double
    // tap, so three quick taps emit the signal twice.
    if (lastTap >= 0.0 && now - lastTap < MIN_DOUBLETAP) {
      doubleTap.emit();
      if (Slider* s = gasSlider.get()) s->sliderPosition = 0.0;
    }
    if (currentMode == MODE_NONE) {
      dragVector = {};
      drag1Start = drag1 = p;
      currentMode = FINGER;
    } else if (currentDraggingMode == HOR) {
      currentDraggingMode = BOTH;
      secondFingerIsHor = true;
    } else if (currentDraggingMode == VER) {
      currentDraggingMode = BOTH;
      secondFingerIsHor = false;
      clearLockIfLow();
    }
    lastTap = now;
    lastTapPos = at;
    return;
  }
  if (finger != 1) return;
  if (justButton) {
    secondIsButton = true;
    return;
  }
  drag2Start = p;
  // The active axis belongs to finger 0 here, so finger 1 gets the other one.
  if (currentDraggingMode == HOR) {
    currentDraggingMode = BOTH;
    secondFingerIsHor = false;
    clearLockIfLow();
  } else if (currentDraggingMode == VER) {
    currentDraggingMode = BOTH;
    secondFingerIsHor = true;
  } else if (currentDraggingMode == BOTH && drag2Start.y <= BOTTOM_QUARTER) {
    secondFingerIsHor = false;
    clearLockIfLow();
  }
  // Neither finger has an axis yet. A stopped truck makes this a pinch; in a moving one both axes
  // start together, and a second finger that lands below BOTTOM_QUARTER steers while a higher one
  // gets the gas.
  if ((currentDraggingMode == NONE || currentDraggingMode == ZOOM) && !secondIsFirst) {
    if (is_stopped()) {
      currentDraggingMode = ZOOM;
      if (currentMode == FINGER) {
        currentMode = PINCH;
        drag2 = drag2Start;
        // Starting distance and midpoint, from which pinchStep measures its first change.
        initialZoom = (drag1Start - drag2Start).length();
        initialTranslation = (drag1Start + drag2Start) * 0.5;
      }
    } else {
      currentDraggingMode = BOTH;
      secondFingerIsHor = drag2Start.y > BOTTOM_QUARTER;
    }
  }
  if (secondIsFirst && controlsMode_ == "gestures" && gesturesButtons()) {
    // fingerDragged ignores finger 1 unless a mode is active, and finger 0, being on a button, has
    // not started one.
    currentMode = FINGER;
    if (drag2Start.y > BOTTOM_QUARTER) {
      currentDraggingMode = HOR;
      secondFingerIsHor = true;
    } else {
      currentDraggingMode = VER;
      secondFingerIsHor = false;
      clearLockIfLow();
    }
  }
}

void TapArea::fingerReleased(int finger) {
  if (finger == 0) {
    // This finger was on a button, so lifting it must not end the drag that finger 1 may be
    // making.
    if (secondIsFirst) return;
    if (currentMode == PINCH || currentDraggingMode == VER || currentDraggingMode == HOR ||
        currentDraggingMode == ZOOM) {
      endDrag();
    } else if (currentDraggingMode == BOTH) {
      // Finger 1 stays down and keeps its own axis. Its own release, further down, makes the
      // opposite choice because finger 0 is then the one that stays.
      currentDraggingMode = secondFingerIsHor ? HOR : VER;
    }
    return;
  }
  if (finger != 1) return;
  if (secondIsButton) {
    secondIsButton = false;
    return;
  }
  if (currentMode == PINCH) return;
  if (secondIsFirst || currentDraggingMode == VER || currentDraggingMode == HOR) {
    endDrag();
  } else if (currentDraggingMode == BOTH) {
    currentDraggingMode = secondFingerIsHor ? VER : HOR;
  }
}

void TapArea::fingerDragged(int finger, engine::Vec2 at, engine::Vec2 movement) {
  if (finger == 0) {
    // A press that wandered off was a drag, so the next press must not complete a double tap with
    // it.
    if ((at - lastTapPos).length() > DOUBLETAP_SLOP) lastTap = -1.0;
    drag1 = normalised(at);
    if (currentMode == PINCH) {
      pinchStep();
      return;
    }
    const double d = (drag1 - drag1Start).length();
    if (currentMode != FINGER || pedalScheme()) return;
    if (currentDraggingMode == NONE) {
      if (d <= MIN_DIST_TO_GET_AXIS) return;
      // Where pedals give the gas, the limit of -1 lies above the area's top edge at 0, so a drag
      // anywhere inside steers. Otherwise drags below BOTTOM_QUARTER steer and higher ones move
      // the gas.
      const double h = controlsMode_ != "gamepad" && gesturesButtons() ? -1.0 : BOTTOM_QUARTER;
      if (drag1.y > h) {
        currentDraggingMode = HOR;
        setHorizontalSource(InputSource::Screen);
      } else if (drag1.x > 0.0) {
        currentDraggingMode = VER;
        setVerticalSource(InputSource::Screen);
      } else if (is_stopped()) {
        currentDraggingMode = ZOOM;
      }
      // The event that settles the axis moves no slider; movement counts from the next event on.
      return;
    }
    double x = steering(), y = gas();
    if (currentDraggingMode == HOR || (currentDraggingMode == BOTH && !secondFingerIsHor)) {
      const double ratio = screenRect.y > 0.0 ? screenRect.x / screenRect.y : 1.0;
      const double k = ratio <= 1.0 ? PORTRAIT_STEER_FACTOR : 1.0;
      if (Slider* s = steeringSlider.get()) {
        // Limiting the position itself makes a reversal take effect at once, with no overshoot to
        // undo first.
        s->sliderPosition = std::clamp(s->sliderPosition + movement.x * TOUCH_SPEED_FACTOR * k,
                                       -double(s->sliderMax), double(s->sliderMax));
        x = s->sliderPosition / s->sliderMax;
        s->setPercent(x);
      }
      if (currentDraggingMode == BOTH) dragVector.x = x;
    }
    if (currentDraggingMode == VER || (currentDraggingMode == BOTH && secondFingerIsHor)) {
      if (Slider* s = gasSlider.get()) {
        s->sliderPosition += movement.y;
        y = s->sliderPosition / s->sliderMax;
        // The lock keeps one drag from running through zero into the other direction: with the
        // lock at 1, a move from 0.1 to -0.1 stops at 0.
        if (vertical_drag_lock_sign != 0 && sign(y) != vertical_drag_lock_sign) y = 0.0;
        if (std::fabs(y) > LOCK_THRESHOLD) vertical_drag_lock_sign = sign(y);
        // Writing the value back removes any overshoot: from -290, a movement of -20 gives -310,
        // which setPercent returns to -300, and the signal then carries -1.
        s->setPercent(y);
        y = s->getPercent();
      }
      if (currentDraggingMode == BOTH) dragVector.y = y;
    }
    switch (currentDraggingMode) {
      // dragVector keeps the latest value of each axis, so an event from one finger still reports
      // what the other is holding.
      case BOTH: dragging.emit(BOTH, dragVector); break;
      case HOR: dragging.emit(HOR, {x, 0.0}); break;
      case VER: dragging.emit(VER, {0.0, y}); break;
      default: dragging.emit(currentDraggingMode, {}); break;
    }
    return;
  }
  if (finger != 1) return;
  if (currentMode == PINCH) {
    drag2 = normalised(at);
    pinchStep();
    return;
  }
  if (currentMode != FINGER) return;
  drag2 = normalised(at);
  if (secondFingerIsHor) {
    if (Slider* s = steeringSlider.get()) {
      s->sliderPosition = std::clamp(s->sliderPosition + movement.x, -double(s->sliderMax), double(s->sliderMax));
      dragVector.x = s->getPercent();
    }
    setVerticalSource(InputSource::Screen);
  } else if (!gesturesButtons()) {
    if (Slider* s = gasSlider.get()) {
      s->sliderPosition += movement.y;
      dragVector.x = steering();
      dragVector.y = s->sliderPosition / s->sliderMax;
      if (vertical_drag_lock_sign != 0 && sign(dragVector.y) != vertical_drag_lock_sign) dragVector.y = 0.0;
      if (std::fabs(dragVector.y) > LOCK_THRESHOLD && vertical_drag_lock_sign == 0)
        vertical_drag_lock_sign = sign(dragVector.y);
      s->setPercent(dragVector.y);
    }
    setVerticalSource(InputSource::Screen);
  }
  dragging.emit(currentDraggingMode, dragVector);
}

// Each call reports the change since the previous one, so listeners have to add the steps up.
// Values are old minus new: fingers spreading from 0.30 to 0.35 emit -0.05, and a midpoint moving
// right gives a negative x.
void TapArea::pinchStep() {
  const double newZoom = (drag1 - drag2).length();
  const engine::Vec2 newTranslation = (drag1 + drag2) * 0.5;
  zooming.emit(initialZoom - newZoom, initialTranslation - newTranslation);
  initialZoom = newZoom;
  initialTranslation = newTranslation;
}

void TapArea::keyboardStep(double dt) {
  const engine::Input& in = engine::Input::get();
  // A held key stops at zero because of the lock. Pressing again finds the gas low and clears the
  // lock, so the second press can cross into the other direction.
  if (in.isActionJustPressed("accel") || in.isActionJustPressed("decel")) clearLockIfLow();
  const double movement = in.getActionStrength("accel") - in.getActionStrength("decel");
  double v = gas() - movement * dt * KEYBOARD_GAS_RATE;
  if (in.isActionJustPressed("stop")) v = 0.0;
  if (vertical_drag_lock_sign != 0 && sign(v) != vertical_drag_lock_sign) v = 0.0;
  if (std::fabs(v) > LOCK_THRESHOLD) vertical_drag_lock_sign = sign(v);
  setGas(v);
  dragging.emit(KEYBOARD_STEP, {0.0, gas()});
}

void TapArea::gamepadStep(double dt) {
  if (!gamepadInput) return;
  const double horizontal = gamepadInput(state::RIGHT) - gamepadInput(state::LEFT);
  // Brake minus gas, so that forward comes out negative as on the slider.
  const double movement = gamepadInput(state::BRAKE) - gamepadInput(state::GAS);
  // The small dead zone stops an idle stick from taking control away from the source used last.
  if (std::fabs(horizontal) > 0.01) setHorizontalSource(InputSource::Gamepad);
  if (std::fabs(movement) > 0.01) setVerticalSource(InputSource::Gamepad);
  if (horizontalSource() == InputSource::Gamepad) {
    if (Slider* s = steeringSlider.get()) s->setPercent(horizontal);
    dragging.emit(HOR, {horizontal, 0.0});
  }
  if (verticalSource() == InputSource::Gamepad) {
    const double a = gas();
    // Gas eases toward the pedal by a share of the gap per frame, while steering is set directly.
    // With a share of 0.2, full gas from rest gives -0.2, then -0.36.
    setGas(a + (movement - a) * (GAMEPAD_GAS_SPEED * dt));
    // The signal carries the raw pedal value, which runs ahead of the eased slider.
    dragging.emit(VER, {0.0, movement});
  }
}

void TapArea::process(double dt) {
  if (verticalSource() == InputSource::Screen) keyboardStep(dt);
  if (controlsMode_ == "gamepad") gamepadStep(dt);
}

}  // namespace controls
