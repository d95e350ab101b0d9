#include "engine/sdl_input.h"

#include <SDL_touch.h>
#include <SDL_version.h>

#include <algorithm>
#include <string>

#include "engine/log.h"

namespace engine {
namespace {
constexpr double AXIS_MAX = 32767.0;
}  // namespace

SdlInput::~SdlInput() {
  for (auto& c : controllers_) SDL_GameControllerClose(c.handle);
}

void SdlInput::setWindowSize(int width, int height) {
  windowWidth_ = std::max(1, width);
  windowHeight_ = std::max(1, height);
}

int SdlInput::engineAxis(int sdlAxis) {
  switch (sdlAxis) {
    case SDL_CONTROLLER_AXIS_LEFTX: return AXIS_LEFT_X;
    case SDL_CONTROLLER_AXIS_LEFTY: return AXIS_LEFT_Y;
    case SDL_CONTROLLER_AXIS_RIGHTX: return AXIS_RIGHT_X;
    case SDL_CONTROLLER_AXIS_RIGHTY: return AXIS_RIGHT_Y;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return AXIS_TRIGGER_LEFT;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return AXIS_TRIGGER_RIGHT;
    default: return -1;
  }
}

double SdlInput::axisValue(int16_t raw) { return std::clamp(raw / AXIS_MAX, -1.0, 1.0); }

std::vector<InputEvent> SdlInput::translate(const SDL_Event& e) {
  std::vector<InputEvent> out;
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      translateKey(e.key, out);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      translateMouseButton(e.button, out);
      break;
    case SDL_MOUSEMOTION:
      translateMouseMotion(e.motion, out);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
#if SDL_VERSION_ATLEAST(2, 0, 18)
      double amount = e.wheel.preciseY;
#else
      double amount = e.wheel.y;
#endif
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
      if (amount == 0.0) break;
#if SDL_VERSION_ATLEAST(2, 26, 0)
      mouseX_ = e.wheel.mouseX;
      mouseY_ = e.wheel.mouseY;
#endif
      InputEvent ev;
      ev.type = InputEvent::Type::MouseWheel;
      ev.wheel = amount;
      ev.position = {mouseX_, mouseY_};
      out.push_back(ev);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
      translateTouch(e.tfinger, e.type, out);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      controllerAdded(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      controllerRemoved(e.cdevice.which, out);
      break;
    case SDL_CONTROLLERAXISMOTION: {
      if (ignoredController(e.caxis.which)) break;
      int axis = engineAxis(e.caxis.axis);
      if (axis < 0) break;
      InputEvent ev;
      ev.type = InputEvent::Type::GamepadAxis;
      ev.axis = axis;
      ev.axisValue = axisValue(e.caxis.value);
      out.push_back(ev);
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      if (ignoredController(e.cbutton.which)) break;
      InputEvent ev;
      ev.type = InputEvent::Type::GamepadButton;
      ev.button = e.cbutton.button;
      ev.pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (ev.pressed) heldButtons_.insert(ev.button);
      else heldButtons_.erase(ev.button);
      out.push_back(ev);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        setWindowSize(e.window.data1, e.window.data2);
        InputEvent ev;
        ev.type = InputEvent::Type::Resize;
        ev.position = {static_cast<double>(e.window.data1), static_cast<double>(e.window.data2)};
        out.push_back(ev);
      }
      break;
    case SDL_QUIT: {
      InputEvent ev;
      ev.type = InputEvent::Type::Quit;
      out.push_back(ev);
      break;
    }
    default:
      break;
  }
  return out;
}

void SdlInput::translateKey(const SDL_KeyboardEvent& k, std::vector<InputEvent>& out) {
  InputEvent ev;
  ev.type = InputEvent::Type::Key;
  ev.key = k.keysym.sym;
  ev.pressed = k.type == SDL_KEYDOWN;
  ev.echo = k.repeat != 0;
  out.push_back(ev);
  // Escape on desktop and the phone's back key both ask to go back, once per press.
  bool backKey = k.keysym.sym == SDLK_ESCAPE || k.keysym.sym == SDLK_AC_BACK;
  if (backKey && ev.pressed && !ev.echo) {
    InputEvent back;
    back.type = InputEvent::Type::Back;
    out.push_back(back);
  }
}

void SdlInput::translateMouseButton(const SDL_MouseButtonEvent& b, std::vector<InputEvent>& out) {
  // Touches arrive as touches; SDL's mouse copies of them would fire twice.
  if (b.which == SDL_TOUCH_MOUSEID) return;
  mouseX_ = b.x;
  mouseY_ = b.y;
  InputEvent ev;
  ev.type = InputEvent::Type::MouseButton;
  ev.button = b.button;
  ev.pressed = b.type == SDL_MOUSEBUTTONDOWN;
  ev.position = {mouseX_, mouseY_};
  out.push_back(ev);

  if (!mouseAsTouch_ || b.button != EMULATED_TOUCH_BUTTON) return;
  if (ev.pressed && mouseFinger_ < 0) {
    mouseFinger_ = allocateFinger();
  } else if (ev.pressed || mouseFinger_ < 0) {
    return;
  }
  InputEvent touch;
  touch.type = InputEvent::Type::TouchPress;
  touch.index = mouseFinger_;
  touch.pressed = ev.pressed;
  touch.position = ev.position;
  touch.emulated = true;
  out.push_back(touch);
  if (!ev.pressed) mouseFinger_ = -1;
}

void SdlInput::translateMouseMotion(const SDL_MouseMotionEvent& m, std::vector<InputEvent>& out) {
  if (m.which == SDL_TOUCH_MOUSEID) return;
  mouseX_ = m.x;
  mouseY_ = m.y;
  InputEvent ev;
  ev.type = InputEvent::Type::MouseMotion;
  ev.position = {mouseX_, mouseY_};
  ev.relative = {static_cast<double>(m.xrel), static_cast<double>(m.yrel)};
  out.push_back(ev);
  if (mouseFinger_ >= 0) {
    InputEvent drag = ev;
    drag.type = InputEvent::Type::TouchDrag;
    drag.index = mouseFinger_;
    drag.emulated = true;
    out.push_back(drag);
  }
}

int SdlInput::allocateFinger() {
  for (int i = 0;; ++i) {
    bool used = i == mouseFinger_;
    for (const auto& [id, index] : fingers_) used = used || index == i;
    if (!used) return i;
  }
}

void SdlInput::translateTouch(const SDL_TouchFingerEvent& f, uint32_t type, std::vector<InputEvent>& out) {
  // SDL's touch copies of mouse events, when that hint is on; the mouse finger covers them.
  if (mouseAsTouch_ && f.touchId == SDL_MOUSE_TOUCHID) return;
  InputEvent ev;
  ev.position = {f.x * windowWidth_, f.y * windowHeight_};
  auto it = fingers_.find(f.fingerId);
  if (type == SDL_FINGERDOWN) {
    int index = it != fingers_.end() ? it->second : allocateFinger();
    fingers_[f.fingerId] = index;
    ev.type = InputEvent::Type::TouchPress;
    ev.index = index;
    ev.pressed = true;
  } else if (it == fingers_.end()) {
    // A finger that went down before we were listening: nothing to release or drag.
    return;
  } else if (type == SDL_FINGERUP) {
    ev.type = InputEvent::Type::TouchPress;
    ev.index = it->second;
    ev.pressed = false;
    fingers_.erase(it);
  } else {
    ev.type = InputEvent::Type::TouchDrag;
    ev.index = it->second;
    ev.relative = {f.dx * windowWidth_, f.dy * windowHeight_};
  }
  out.push_back(ev);
}

void SdlInput::controllerAdded(int deviceIndex) {
  SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
  if (!gc) {
    log::line(std::string("gamepad could not be opened: ") + SDL_GetError());
    return;
  }
  SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  for (const auto& c : controllers_) {
    // SDL announces controllers present at start-up and may repeat one; keep a single handle.
    if (c.instance == instance) {
      SDL_GameControllerClose(gc);
      return;
    }
  }
  controllers_.push_back({instance, gc});
  const char* name = SDL_GameControllerName(gc);
  log::line(std::string("gamepad connected: ") + (name ? name : "unnamed"));
}

void SdlInput::controllerRemoved(SDL_JoystickID instance, std::vector<InputEvent>& out) {
  auto it = std::find_if(controllers_.begin(), controllers_.end(),
                         [&](const Controller& c) { return c.instance == instance; });
  if (it == controllers_.end()) return;
  bool wasDevice0 = it == controllers_.begin();
  SDL_GameControllerClose(it->handle);
  controllers_.erase(it);
  log::line("gamepad disconnected");
  if (!wasDevice0) return;
  // A vanished gamepad reads 0 everywhere: centre its axes and let go of its buttons.
  for (int axis : {AXIS_LEFT_X, AXIS_LEFT_Y, AXIS_RIGHT_X, AXIS_RIGHT_Y, AXIS_TRIGGER_LEFT, AXIS_TRIGGER_RIGHT}) {
    InputEvent ev;
    ev.type = InputEvent::Type::GamepadAxis;
    ev.axis = axis;
    ev.axisValue = 0.0;
    out.push_back(ev);
  }
  for (int button : heldButtons_) {
    InputEvent ev;
    ev.type = InputEvent::Type::GamepadButton;
    ev.button = button;
    ev.pressed = false;
    out.push_back(ev);
  }
  heldButtons_.clear();
}

bool SdlInput::ignoredController(SDL_JoystickID instance) const {
  if (controllers_.empty()) return false;
  if (controllers_.front().instance == instance) return false;
  return std::any_of(controllers_.begin(), controllers_.end(),
                     [&](const Controller& c) { return c.instance == instance; });
}

}  // namespace engine
