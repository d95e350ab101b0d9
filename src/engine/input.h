// Input state: named actions with pressed, just-pressed and strength, plus the raw state of
// keys, mouse, touches and the gamepad, all fed from engine events.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/input_event.h"
#include "engine/math.h"

namespace engine {

// One source that holds an action down.
struct InputBinding {
  enum class Kind {
    Key,            // `code` is an SDL keycode
    GamepadButton,  // `code` is an SDL_GameControllerButton
    GamepadAxis,    // `code` is an engine axis number (0-3 sticks, 6 and 7 triggers)
  };
  Kind kind = Kind::Key;
  int code = 0;
  // Axes only: +1 reads the positive half of the axis, -1 the negative half.
  int direction = 1;
  // Axes only: values up to this magnitude count as released (0..1).
  double deadzone = 0.2;

  bool operator==(const InputBinding&) const = default;
};

class Input;

// An action named once, for the actions read every frame: the input finds it by name again only
// after its set of actions changed.
class InputAction {
 public:
  explicit InputAction(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  friend class Input;
  std::string name_;
  mutable const Input* input_ = nullptr;
  mutable uint64_t generation_ = 0;
  mutable const void* state_ = nullptr;
};

class Input {
 public:
  // Deadzone of the default axis bindings and of bindGamepadAxis when none is given.
  static constexpr double DEFAULT_DEADZONE = 0.2;

  // The program's one input state, which the scene tree feeds.
  static Input& get();
  // Starts with the default actions and bindings (see docs/input.md).
  Input();

  // Updates the state from one event (the tree calls it before dispatching the event).
  void feed(const InputEvent& event);
  // Starts a frame: just-pressed and just-released flags of the last frame are cleared.
  void beginFrame();
  // Forgets every held input and restores the default actions and bindings.
  void reset();

  // Declares an action with no bindings; binding an unknown action declares it too.
  void addAction(const std::string& action);
  bool hasAction(const std::string& action) const;
  // Removes every binding of the action (scripted presses still work).
  void clearBindings(const std::string& action);
  void bindKey(const std::string& action, int keycode);
  void bindGamepadButton(const std::string& action, int button);
  void bindGamepadAxis(const std::string& action, int axis, int direction, double deadzone = DEFAULT_DEADZONE);
  // The bindings of an action in the order they were added; empty for an unknown action.
  std::vector<InputBinding> bindings(const std::string& action) const;

  // True while any binding (or a scripted press) holds the action. Unknown actions read false.
  bool isActionPressed(const std::string& action) const;
  bool isActionPressed(const InputAction& action) const;
  // True only in the frame in which the action went down.
  bool isActionJustPressed(const std::string& action) const;
  // True only in the frame in which the action came up.
  bool isActionJustReleased(const std::string& action) const;
  // 0..1: 1 for a held key or button, the axis value past the deadzone rescaled to 0..1 for
  // an axis, the given strength for a scripted press; the largest of them.
  double getActionStrength(const std::string& action) const;

  // Keys by SDL keycode.
  bool isKeyPressed(int keycode) const { return keys_.count(keycode) > 0; }
  // Mouse buttons 1 left, 2 middle, 3 right.
  bool isMouseButtonPressed(int button) const { return mouseButtons_.count(button) > 0; }
  // Last known pointer position in window pixels.
  Vec2 mousePosition() const { return mousePosition_; }
  // Fingers by index (the mouse-emulated finger included).
  bool isTouchPressed(int index) const { return touches_.count(index) > 0; }
  // Position of a held finger in window pixels; (0, 0) when it is up.
  Vec2 touchPosition(int index) const;
  // Gamepad device 0: axis value -1..1 (triggers 0..1); 0 for an axis never moved.
  double getGamepadAxis(int axis) const;
  bool isGamepadButtonPressed(int button) const { return gamepadButtons_.count(button) > 0; }
  // Names of the gamepads connected now, in the order they came (the first is device 0).
  const std::vector<std::string>& gamepadNames() const { return gamepadNames_; }

  // The frame number that beginFrame advances (only for just-pressed bookkeeping).
  uint64_t frame() const { return frame_; }

  // What is held now (gamepads connected, keys, buttons, fingers, sticks, scripted presses and
  // the pointer) as the events that hold it, so that a recording can start from the same hands.
  std::vector<InputEvent> heldEvents() const;
  // Drops what is held and holds what these events hold instead, keeping the bindings; the
  // presses count as held from before, not as new in this frame.
  void holdFrom(const std::vector<InputEvent>& events);

 private:
  struct ActionState {
    std::vector<InputBinding> bindings;
    bool scripted = false;
    double scriptedStrength = 0.0;
    bool pressed = false;
    double strength = 0.0;
    // Frame numbers of the last press and release; the initial value never matches a frame.
    uint64_t pressedFrame = UINT64_MAX;
    uint64_t releasedFrame = UINT64_MAX;
  };

  void installDefaults();
  // Releases everything held; the bindings stay.
  void clearHeld();
  double bindingStrength(const InputBinding& binding) const;
  // Re-reads the sources of every action and records presses and releases; an event re-reads
  // only the actions its source feeds, as no other can change.
  void refreshActions();
  void refreshAction(ActionState& action);
  void refreshActionsFedBy(InputBinding::Kind kind, int code);
  const ActionState* find(const std::string& action) const;
  const ActionState* find(const InputAction& action) const;
  // The action, declared if it is new.
  ActionState& actionNamed(const std::string& action);

  std::map<std::string, ActionState> actions_;
  std::set<int> keys_;
  std::set<int> mouseButtons_;
  std::map<int, Vec2> touches_;
  std::map<int, double> axes_;
  std::set<int> gamepadButtons_;
  std::vector<std::string> gamepadNames_;
  Vec2 mousePosition_{};
  uint64_t frame_ = 0;
  // Changes whenever an action is declared or the actions are dropped (their states stay put
  // in the map otherwise, so a handle's pointer holds until then).
  uint64_t generation_ = 0;
};

}  // namespace engine
