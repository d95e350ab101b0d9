// One input event as the engine hands it to nodes, whatever its source (SDL or a script).
#pragma once

#include <string>

#include "engine/math.h"

namespace engine {

struct InputEvent {
  enum class Type {
    Key,            // keyboard key; `key` is the SDL keycode, `pressed`, `echo`
    MouseButton,    // `button` (1 left, 2 middle, 3 right), `pressed`, `position`
    MouseMotion,    // `position`, `relative`
    MouseWheel,     // `wheel`: positive away from the user (the camera shows more of the level)
    TouchPress,     // finger `index` went down (`pressed` true) or up (false) at `position`
    TouchDrag,      // finger `index` moved to `position` by `relative`
    GamepadAxis,    // `axis` (0-3 sticks, 6 left trigger, 7 right trigger), `axisValue` -1..1
    GamepadButton,  // `button` (SDL_GameControllerButton), `pressed`
    Action,         // a named action from a script: `action`, `pressed`, `strength`
    Resize,         // window size changed: `position` holds the new size in pixels
    Quit,           // the window's close request
    Back,           // the back request (Escape on desktop, the back key on phones)
    GamepadDevice,  // a gamepad came (`pressed` true) or went (false); `action` holds its name
  };

  Type type = Type::Key;
  int key = 0;
  int button = 0;
  int index = 0;
  int axis = 0;
  double axisValue = 0.0;
  bool pressed = false;
  bool echo = false;
  double wheel = 0.0;
  double strength = 1.0;
  std::string action;
  // Screen pixels for pointer events; for Resize, the new window size.
  Vec2 position{};
  Vec2 relative{};
  // True for mouse events that were made from a touch, and touches made from the mouse.
  bool emulated = false;

  // Set by the first receiver that consumes the event; later stages of dispatch skip it.
  mutable bool handled = false;

  bool isPointer() const {
    return type == Type::MouseButton || type == Type::MouseMotion || type == Type::TouchPress ||
           type == Type::TouchDrag || type == Type::MouseWheel;
  }
};

}  // namespace engine
