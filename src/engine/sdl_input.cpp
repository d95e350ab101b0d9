/*
 * Turns each SDL event into zero or more engine input events and keeps the state that needs: the
 * last mouse position, the finger indices in use, the open controllers and the buttons last
 * reported held. translate() chooses a helper by event type, and the helpers append to one list in
 * dispatch order. Touch positions are scaled by the stored window size, which starts at 1 by 1, so
 * the size must be set before touches mean anything. loadGamepadMappings() works through SDL
 * instead: it adds mappings and queues device-added events, which open pads once they are passed
 * to translate().
 */
#include "engine/sdl_input.h"

#include <SDL.h>
#include <SDL_touch.h>
#include <SDL_version.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {
namespace {
constexpr double AXIS_MAX = 32767.0;

// Pads present before the mappings were added were judged by SDL without them; announcing
// them again lets a pad that only the file maps be opened. SdlInput ignores repeats.
void announcePresentControllers() {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_CONTROLLERDEVICEADDED;
    e.cdevice.type = SDL_CONTROLLERDEVICEADDED;
    // An added event carries a device index, which controllerAdded() hands to
    // SDL_GameControllerOpen; the removed, axis and button events carry an instance id instead.
    // The two must not be mixed.
    e.cdevice.which = i;
    SDL_PushEvent(&e);
  }
}
}  // namespace

int loadGamepadMappings(const std::string& userDataDir) {
  const std::string path = files::joinPath(userDataDir, GAMEPAD_MAPPINGS_FILE);
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    log::warning("gamepad mappings: not loaded, the controller subsystem is not running");
    return -1;
  }
  // An empty folder name counts as having no file, so the result is 0 and not an error.
  if (userDataDir.empty() || !files::exists(path)) {
    log::line("gamepad mappings: SDL's built-in ones (no " + path + ")");
    return 0;
  }
  // Read it ourselves: SDL would take a folder of that name for a file.
  std::optional<std::string> text = files::readText(path);
  if (!text) {
    log::warning("gamepad mappings: " + path + " cannot be read; using SDL's built-in ones");
    return -1;
  }
  int added = 0;
  // SDL refuses a memory stream of zero bytes, so an empty file skips it and counts as 0 mappings
  // added, not as a failed read.
  if (!text->empty()) {
    SDL_RWops* rw = SDL_RWFromConstMem(text->data(), static_cast<int>(text->size()));
    // The 1 makes SDL close the stream. The stream only points into `text`, which therefore has to
    // outlive this call.
    added = rw ? SDL_GameControllerAddMappingsFromRW(rw, 1) : -1;
  }
  if (added < 0) {
    log::warning("gamepad mappings: " + path + " cannot be read (" + SDL_GetError() + "); using SDL's built-in ones");
    return -1;
  }
  log::line("gamepad mappings: " + std::to_string(added) + " added from " + path);
  if (added > 0) announcePresentControllers();
  return added;
}

int loadGamepadMappings() {
  std::optional<std::string> dir = files::userDataDir();
  if (!dir) {
    log::line("gamepad mappings: SDL's built-in ones (no user-data folder)");
    return -1;
  }
  return loadGamepadMappings(*dir);
}

SdlInput::~SdlInput() {
  // SDL frees its open controllers when the controller subsystem shuts down, so this object has to
  // be destroyed before that.
  for (auto& c : controllers_) SDL_GameControllerClose(c.handle);
}

void SdlInput::setWindowSize(int width, int height) {
  // A size of 0 becomes 1, so the stored size stays positive. The Resize event in translate()
  // still carries the size as SDL gave it.
  windowWidth_ = std::max(1, width);
  windowHeight_ = std::max(1, height);
}

// The stick axes have the same numbers in SDL and here, but the triggers do not: SDL's 4 and 5
// become 6 and 7, so the number cannot simply be passed through.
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

// The negative side reaches one step further than the positive: -32768 / 32767 is just below -1
// and is clamped, while 32767 gives exactly 1.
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
      // With flipped scrolling SDL reports the opposite sign; negating it gives one meaning to the
      // sign on every system.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) amount = -amount;
      // A purely horizontal scroll has no vertical amount and yields no event.
      if (amount == 0.0) break;
#if SDL_VERSION_ATLEAST(2, 26, 0)
      // Older SDL versions give no pointer position with the wheel, so there the last button or
      // motion event's position is used.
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
      controllerAdded(e.cdevice.which, out);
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
      // Returning before heldButtons_ is touched keeps a waiting pad's buttons out of device 0's
      // record.
      if (ignoredController(e.cbutton.which)) break;
      InputEvent ev;
      ev.type = InputEvent::Type::GamepadButton;
      ev.button = e.cbutton.button;
      ev.pressed = e.type == SDL_CONTROLLERBUTTONDOWN;
      // This mirrors what the game has been told, so that publishDevice0() can later send only the
      // differences.
      if (ev.pressed) heldButtons_.insert(ev.button);
      else heldButtons_.erase(ev.button);
      out.push_back(ev);
      break;
    }
    case SDL_WINDOWEVENT:
      // SDL sends this one for size changes made by the program as well as by the user, and sends
      // it ahead of SDL_WINDOWEVENT_RESIZED, so handling both would report a user's resize twice.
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

// The Key event goes first and Back follows it in the same list. Releases and auto-repeats give
// the Key event alone.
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
  // A press with no mouse finger takes an index, and a release with one goes on to send the lift.
  // A second press while the finger is down, or a release without one, sends no touch.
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
  // The index is given up only after the release event has been filled in with it.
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
    // The copy keeps the position and relative movement, so the drag matches the mouse motion sent
    // just before it.
    InputEvent drag = ev;
    drag.type = InputEvent::Type::TouchDrag;
    drag.index = mouseFinger_;
    drag.emulated = true;
    out.push_back(drag);
  }
}

// Finds the lowest index held by neither a touch nor the mouse: with 0 and 2 in use it returns 1.
// A mouseFinger_ of -1 matches no candidate.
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
  // SDL gives touch positions as fractions of the window: x 0.5 in a window 1280 wide becomes 640.
  ev.position = {f.x * windowWidth_, f.y * windowHeight_};
  auto it = fingers_.find(f.fingerId);
  if (type == SDL_FINGERDOWN) {
    // A repeated down for a finger already known keeps its index instead of taking a second one.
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
    // The index is free for the next finger from here, while the others keep theirs: if 0 lifts
    // while 1 stays down, the next touch gets 0.
    fingers_.erase(it);
  } else {
    ev.type = InputEvent::Type::TouchDrag;
    ev.index = it->second;
    ev.relative = {f.dx * windowWidth_, f.dy * windowHeight_};
  }
  out.push_back(ev);
}

void SdlInput::controllerAdded(int deviceIndex, std::vector<InputEvent>& out) {
  SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
  if (!gc) {
    log::warning(std::string("gamepad could not be opened: ") + SDL_GetError());
    return;
  }
  SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
  for (const auto& c : controllers_) {
    // SDL announces controllers present at start-up and may repeat one; keep a single handle.
    if (c.instance == instance) {
      // Opening a controller that is already open returns the same handle with its reference count
      // raised, so this close drops only the extra reference.
      SDL_GameControllerClose(gc);
      return;
    }
  }
  controllers_.push_back({instance, gc});
  const char* name = SDL_GameControllerName(gc);
  // Tested after the push, so a count of one means this pad is the front one.
  bool device0 = controllers_.size() == 1;
  log::line(std::string("gamepad connected: ") + (name ? name : "unnamed") + (device0 ? "" : " (waits: another gamepad is in use)"));
  InputEvent roster;
  roster.type = InputEvent::Type::GamepadDevice;
  roster.pressed = true;
  roster.action = name ? name : "";
  out.push_back(roster);
  // A stick or button already held when the pad arrives counts now, not at its next move.
  if (device0) publishDevice0(out);
}

void SdlInput::controllerRemoved(SDL_JoystickID instance, std::vector<InputEvent>& out) {
  auto it = std::find_if(controllers_.begin(), controllers_.end(),
                         [&](const Controller& c) { return c.instance == instance; });
  if (it == controllers_.end()) return;
  // Noted before the erase, which invalidates the iterator and moves the next pad to the front.
  bool wasDevice0 = it == controllers_.begin();
  InputEvent roster;
  roster.type = InputEvent::Type::GamepadDevice;
  roster.pressed = false;
  // The name belongs to the open controller, so it is copied into the event before the handle is
  // closed.
  const char* name = SDL_GameControllerName(it->handle);
  roster.action = name ? name : "";
  out.push_back(roster);
  SDL_GameControllerClose(it->handle);
  controllers_.erase(it);
  log::line("gamepad disconnected");
  // The next pad in line takes over as it is held now; with none left every axis and button reads 0.
  if (wasDevice0) publishDevice0(out);
}

// Sends every engine axis, changed or not, but only those buttons whose state differs. If the game
// was told 0 and 1 are held and the new pad holds 1 and 2, it gets a release of 0 and a press of
// 2, and nothing for 1.
void SdlInput::publishDevice0(std::vector<InputEvent>& out) {
  SDL_GameController* gc = controllers_.empty() ? nullptr : controllers_.front().handle;
  for (int sdlAxis = 0; sdlAxis < SDL_CONTROLLER_AXIS_MAX; ++sdlAxis) {
    int axis = engineAxis(sdlAxis);
    if (axis < 0) continue;
    InputEvent ev;
    ev.type = InputEvent::Type::GamepadAxis;
    ev.axis = axis;
    ev.axisValue = gc ? axisValue(SDL_GameControllerGetAxis(gc, static_cast<SDL_GameControllerAxis>(sdlAxis))) : 0.0;
    out.push_back(ev);
  }
  std::set<int> held;
  // Without a pad the loop does not run and `held` stays empty, so everything still recorded as
  // held is released below.
  for (int b = 0; gc && b < SDL_CONTROLLER_BUTTON_MAX; ++b)
    if (SDL_GameControllerGetButton(gc, static_cast<SDL_GameControllerButton>(b))) held.insert(b);
  // Only the differences: a button held on both pads must not read as a fresh press.
  auto button = [&out](int b, bool pressed) {
    InputEvent ev;
    ev.type = InputEvent::Type::GamepadButton;
    ev.button = b;
    ev.pressed = pressed;
    out.push_back(ev);
  };
  for (int b : heldButtons_)
    if (!held.count(b)) button(b, false);
  for (int b : held)
    if (!heldButtons_.count(b)) button(b, true);
  // Replaced only after both loops, which compare the old record with the new state.
  heldButtons_ = std::move(held);
}

bool SdlInput::ignoredController(SDL_JoystickID instance) const {
  // The empty test has to come first, as front() needs an element. With no pad open the answer is
  // false, so the event passes.
  return !controllers_.empty() && controllers_.front().instance != instance;
}

}  // namespace engine
