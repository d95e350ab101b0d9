/*
 * Keeps the raw state of the input devices and derives the named actions from it. feed() changes
 * the raw state and then recomputes the actions bound to that source, while a changed binding
 * recomputes them all. refreshAction() stamps each press and release with the current frame
 * number, and the just-pressed and just-released queries compare that stamp with the frame that
 * beginFrame() advances. heldEvents() and holdFrom() turn the held state into events and back.
 */
#include "engine/input.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <algorithm>
#include <cmath>

namespace engine {

Input& Input::get() {
  static Input instance;
  return instance;
}

namespace {
// Shared by all inputs, so that a generation names one set of actions of one input.
uint64_t g_generations = 0;
}  // namespace

Input::Input() { installDefaults(); }

// Only a real addition moves the generation on, which makes handles that had cached a missing
// action look again. The returned reference survives later additions, because std::map doesn't
// move its elements.
Input::ActionState& Input::actionNamed(const std::string& action) {
  auto [it, added] = actions_.try_emplace(action);
  if (added) generation_ = ++g_generations;
  return it->second;
}

const Input::ActionState* Input::find(const InputAction& action) const {
  // A new handle always fails this test, as its input is null. A missing action is cached as null
  // too, so asking for it repeatedly costs no further lookup.
  if (action.input_ != this || action.generation_ != generation_) {
    action.state_ = find(action.name_);
    action.input_ = this;
    action.generation_ = generation_;
  }
  return static_cast<const ActionState*>(action.state_);
}

bool Input::isActionPressed(const InputAction& action) const {
  const ActionState* a = find(action);
  return a && a->pressed;
}

// The desktop map. The D-pad doubles the arrow keys so menus work from a gamepad; the sticks
// and triggers stay unbound here because the gamepad scheme reads them through its own bindings.
void Input::installDefaults() {
  actions_.clear();
  // Clearing destroyed the states that handles point to, so the old generation must not match any
  // more.
  generation_ = ++g_generations;
  bindKey("ui_up", SDLK_UP);
  bindKey("ui_up", SDLK_w);
  bindGamepadButton("ui_up", SDL_CONTROLLER_BUTTON_DPAD_UP);
  bindKey("ui_down", SDLK_DOWN);
  bindKey("ui_down", SDLK_s);
  bindGamepadButton("ui_down", SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  bindKey("ui_left", SDLK_LEFT);
  bindKey("ui_left", SDLK_a);
  bindGamepadButton("ui_left", SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  bindKey("ui_right", SDLK_RIGHT);
  bindKey("ui_right", SDLK_d);
  bindGamepadButton("ui_right", SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  bindKey("ui_handbrake", SDLK_SPACE);
  bindGamepadButton("ui_handbrake", SDL_CONTROLLER_BUTTON_A);
  bindKey("accel", SDLK_e);
  bindKey("accel", SDLK_PAGEUP);
  bindKey("decel", SDLK_q);
  bindKey("decel", SDLK_PAGEDOWN);
  bindKey("stop", SDLK_x);
  bindKey("stop", SDLK_END);
}

// Touches only the raw state. Actions keep their last pressed value until they are refreshed or
// dropped, which both callers see to.
void Input::clearHeld() {
  keys_.clear();
  mouseButtons_.clear();
  touches_.clear();
  axes_.clear();
  gamepadButtons_.clear();
  gamepadNames_.clear();
  mousePosition_ = {};
}

void Input::reset() {
  // Comes before the defaults are bound, since binding reads the raw state and a key still held
  // would press its action at once.
  clearHeld();
  installDefaults();
}

std::vector<InputEvent> Input::heldEvents() const {
  using T = InputEvent::Type;
  std::vector<InputEvent> out;
  // The reference points into the vector and is valid only until the next add.
  auto add = [&out](T type) -> InputEvent& {
    out.emplace_back();
    out.back().type = type;
    out.back().pressed = true;
    return out.back();
  };
  for (const std::string& name : gamepadNames_) add(T::GamepadDevice).action = name;
  // The pointer where it rests after a reset needs no event.
  if (mousePosition_ != Vec2{}) add(T::MouseMotion).position = mousePosition_;
  for (int key : keys_) add(T::Key).key = key;
  for (int button : mouseButtons_) {
    InputEvent& e = add(T::MouseButton);
    e.button = button;
    // feed() takes the pointer position from button events too, so leaving this out would move the
    // pointer to (0, 0) on replay.
    e.position = mousePosition_;
  }
  for (const auto& [index, position] : touches_) {
    InputEvent& e = add(T::TouchPress);
    e.index = index;
    e.position = position;
  }
  for (const auto& [axis, value] : axes_) {
    // An axis at rest reads 0 without an entry, so nothing is lost.
    if (value == 0.0) continue;
    InputEvent& e = add(T::GamepadAxis);
    e.axis = axis;
    e.axisValue = value;
  }
  for (int button : gamepadButtons_) add(T::GamepadButton).button = button;
  for (const auto& [name, a] : actions_) {
    // Actions held by a key, button or axis aren't written, as they follow from those events once
    // fed.
    if (!a.scripted) continue;
    InputEvent& e = add(T::Action);
    e.action = name;
    e.strength = a.scriptedStrength;
  }
  return out;
}

void Input::holdFrom(const std::vector<InputEvent>& events) {
  clearHeld();
  for (auto& [name, a] : actions_) {
    // clearHeld() leaves scripted presses alone, so they are dropped here.
    a.scripted = false;
    a.scriptedStrength = 0.0;
  }
  for (const InputEvent& e : events) feed(e);
  // Needed although feed() refreshes as well: an action whose key was held before but has no event
  // now would otherwise stay pressed.
  refreshActions();
  // Must follow the refresh, which stamps the current frame. Without it the restored presses would
  // read as just pressed.
  for (auto& [name, a] : actions_) a.pressedFrame = a.releasedFrame = UINT64_MAX;
}

void Input::addAction(const std::string& action) { actionNamed(action); }

bool Input::hasAction(const std::string& action) const { return actions_.count(action) > 0; }

void Input::clearBindings(const std::string& action) {
  auto it = actions_.find(action);
  if (it == actions_.end()) return;
  it->second.bindings.clear();
  // An action held only by the removed bindings comes up now and reads as just released in this
  // frame.
  refreshActions();
}

void Input::bindKey(const std::string& action, int keycode) {
  actionNamed(action).bindings.push_back({InputBinding::Kind::Key, keycode, 1, 0.0});
  // If the key is already down, the action goes down with the binding, without waiting for another
  // event.
  refreshActions();
}

void Input::bindGamepadButton(const std::string& action, int button) {
  actionNamed(action).bindings.push_back({InputBinding::Kind::GamepadButton, button, 1, 0.0});
  refreshActions();
}

void Input::bindGamepadAxis(const std::string& action, int axis, int direction, double deadzone) {
  // The upper limit keeps 1 - deadzone above zero, by which bindingStrength() divides.
  double dz = std::clamp(deadzone, 0.0, 0.99);
  // A direction of 0 counts as positive.
  actionNamed(action).bindings.push_back({InputBinding::Kind::GamepadAxis, axis, direction < 0 ? -1 : 1, dz});
  refreshActions();
}

std::vector<InputBinding> Input::bindings(const std::string& action) const {
  const ActionState* a = find(action);
  return a ? a->bindings : std::vector<InputBinding>{};
}

const Input::ActionState* Input::find(const std::string& action) const {
  auto it = actions_.find(action);
  return it == actions_.end() ? nullptr : &it->second;
}

double Input::bindingStrength(const InputBinding& b) const {
  switch (b.kind) {
    case InputBinding::Kind::Key:
      return isKeyPressed(b.code) ? 1.0 : 0.0;
    case InputBinding::Kind::GamepadButton:
      return isGamepadButtonPressed(b.code) ? 1.0 : 0.0;
    case InputBinding::Kind::GamepadAxis: {
      // The sign flip lets one test serve both halves. With direction -1, deadzone 0.2 and the
      // axis at -0.6, v is 0.6 and the strength (0.6 - 0.2) / 0.8 = 0.5.
      double v = getGamepadAxis(b.code) * b.direction;
      if (v <= b.deadzone) return 0.0;
      // Rescale so that strength rises from 0 at the deadzone edge to 1 at full throw.
      return std::clamp((v - b.deadzone) / (1.0 - b.deadzone), 0.0, 1.0);
    }
  }
  return 0.0;
}

void Input::refreshAction(ActionState& a) {
  double strength = a.scripted ? a.scriptedStrength : 0.0;
  // Kept apart from the strength so that a scripted press of strength 0 still holds the action.
  bool held = a.scripted;
  for (const auto& b : a.bindings) {
    double s = bindingStrength(b);
    if (s > 0.0) held = true;
    strength = std::max(strength, s);
  }
  a.strength = held ? strength : 0.0;
  // Stamps are written only on a change. If a second bound key goes down before the first comes
  // up, the action stays pressed and neither press nor release is recorded.
  if (held && !a.pressed) a.pressedFrame = frame_;
  if (!held && a.pressed) a.releasedFrame = frame_;
  a.pressed = held;
}

void Input::refreshActions() {
  for (auto& [name, a] : actions_) refreshAction(a);
}

void Input::refreshActionsFedBy(InputBinding::Kind kind, int code) {
  for (auto& [name, a] : actions_)
    for (const auto& b : a.bindings)
      if (b.kind == kind && b.code == code) {
        refreshAction(a);
        // One refresh reads all bindings of the action, so a second match would add nothing.
        break;
      }
}

void Input::feed(const InputEvent& e) {
  using T = InputEvent::Type;
  switch (e.type) {
    case T::Key:
      // Key repeats change nothing that is held.
      if (e.echo) return;
      if (e.pressed) keys_.insert(e.key);
      else keys_.erase(e.key);
      refreshActionsFedBy(InputBinding::Kind::Key, e.key);
      return;
    case T::MouseButton:
      mousePosition_ = e.position;
      if (e.pressed) mouseButtons_.insert(e.button);
      else mouseButtons_.erase(e.button);
      return;
    case T::MouseMotion:
    case T::MouseWheel:
      mousePosition_ = e.position;
      return;
    case T::TouchPress:
      if (e.pressed) touches_[e.index] = e.position;
      else touches_.erase(e.index);
      return;
    case T::TouchDrag:
      // An entry in touches_ means the finger is down, so a drag without a press must not create
      // one.
      if (touches_.count(e.index)) touches_[e.index] = e.position;
      return;
    case T::GamepadAxis:
      // A value that isn't finite reads as centred; clamping alone would let NaN through.
      axes_[e.axis] = std::isfinite(e.axisValue) ? std::clamp(e.axisValue, -1.0, 1.0) : 0.0;
      refreshActionsFedBy(InputBinding::Kind::GamepadAxis, e.axis);
      return;
    case T::GamepadButton:
      if (e.pressed) gamepadButtons_.insert(e.button);
      else gamepadButtons_.erase(e.button);
      refreshActionsFedBy(InputBinding::Kind::GamepadButton, e.button);
      return;
    case T::Action: {
      // Declares the action if it is unknown, even when the event is a release.
      auto& a = actionNamed(e.action);
      a.scripted = e.pressed;
      // A strength that isn't finite counts as a full press.
      double s = std::isfinite(e.strength) ? e.strength : 1.0;
      a.scriptedStrength = e.pressed ? std::clamp(s, 0.0, 1.0) : 0.0;
      refreshAction(a);
      return;
    }
    case T::GamepadDevice:
      if (e.pressed) {
        gamepadNames_.push_back(e.action);
      } else {
        auto it = std::find(gamepadNames_.begin(), gamepadNames_.end(), e.action);
        // When no connected gamepad has this name, the first in the list goes instead, so the
        // count still drops by one.
        if (it == gamepadNames_.end() && !gamepadNames_.empty()) it = gamepadNames_.begin();
        if (it != gamepadNames_.end()) gamepadNames_.erase(it);
      }
      return;
    case T::Resize:
    case T::Quit:
    case T::Back:
      return;
  }
}

// Events of a frame have to be fed after this call. A press stamped 7 reads as just pressed while
// the frame is 7 and stops when it becomes 8, with no flag to clear.
void Input::beginFrame() { ++frame_; }

bool Input::isActionPressed(const std::string& action) const {
  const ActionState* a = find(action);
  return a && a->pressed;
}

// Both flags look only at the frame stamp, so a press and release inside one frame (a scripted
// tap) reads as just pressed and just released in that frame.
bool Input::isActionJustPressed(const std::string& action) const {
  const ActionState* a = find(action);
  return a && a->pressedFrame == frame_;
}

bool Input::isActionJustReleased(const std::string& action) const {
  const ActionState* a = find(action);
  return a && a->releasedFrame == frame_;
}

double Input::getActionStrength(const std::string& action) const {
  const ActionState* a = find(action);
  return a ? a->strength : 0.0;
}

Vec2 Input::touchPosition(int index) const {
  auto it = touches_.find(index);
  return it == touches_.end() ? Vec2{} : it->second;
}

double Input::getGamepadAxis(int axis) const {
  auto it = axes_.find(axis);
  return it == axes_.end() ? 0.0 : it->second;
}

}  // namespace engine
