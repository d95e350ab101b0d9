// Input events as the tests push them: one maker per kind, with the fields that kind carries.
#pragma once

#include <string>

#include "engine/input_event.h"

namespace testing_support::events {

using engine::InputEvent;

inline InputEvent action(const std::string& name, bool pressed) {
  InputEvent e;
  e.type = InputEvent::Type::Action;
  e.action = name;
  e.pressed = pressed;
  e.strength = pressed ? 1.0 : 0.0;
  return e;
}

inline InputEvent key(int code, bool pressed) {
  InputEvent e;
  e.type = InputEvent::Type::Key;
  e.key = code;
  e.pressed = pressed;
  return e;
}

inline InputEvent padButton(int button, bool pressed) {
  InputEvent e;
  e.type = InputEvent::Type::GamepadButton;
  e.button = button;
  e.pressed = pressed;
  return e;
}

inline InputEvent padAxis(int axis, double value) {
  InputEvent e;
  e.type = InputEvent::Type::GamepadAxis;
  e.axis = axis;
  e.axisValue = value;
  return e;
}

// A finger (touch index) going down or up at a window pixel.
inline InputEvent touch(int finger, engine::Vec2 at, bool down) {
  InputEvent e;
  e.type = InputEvent::Type::TouchPress;
  e.index = finger;
  e.position = at;
  e.pressed = down;
  return e;
}

// A finger moving to a window pixel by `by` pixels.
inline InputEvent drag(int finger, engine::Vec2 to, engine::Vec2 by) {
  InputEvent e;
  e.type = InputEvent::Type::TouchDrag;
  e.index = finger;
  e.position = to;
  e.relative = by;
  return e;
}

}  // namespace testing_support::events
