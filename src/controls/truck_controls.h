// What the player asks of the truck in one frame, from every source (keys and input actions,
// on-screen buttons, the gesture area, the steering wheel, the gamepad). The interface turns its
// signals into this value at the edge and hands it to the current truck before the truck's frame
// update; the truck reads nothing else.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "engine/input_event.h"
#include "engine/math.h"

namespace controls {

// The on-screen controls that send button events (the names of GUI.buttonSignal).
enum class Button {
  GuiInput,   // "gui_input": a finger lifted anywhere, releasing what it held
  Gas,        // "gas"
  Brake,      // "brake"
  Handbrake,  // "handbrake"
  Cw,         // "cw": steer right
  Ccw,        // "ccw": steer left
  Goal,       // "goal": the driver gets out (pressed false) or back in (pressed true)
};

// How a button event arrived.
enum class Press {
  Value,  // a plain on / off (keys, pedals, the gas slider's value)
  Touch,  // a finger pressed or lifted; `finger` names it
  Mouse,  // a mouse button; the truck ignores these
};

// One button event, in the order the player gave them.
struct ButtonEvent {
  Button button = Button::GuiInput;
  Press press = Press::Value;
  bool pressed = false;
  // The finger's index for Press::Touch; -1 otherwise.
  int finger = -1;
};

// Gesture directions of the gesture area's drags; KEYBOARD_STEP is the keyboard's gas step on it.
enum draggingMode { KEYBOARD_STEP = -1, NONE = 0, VER = 1, HOR = 2, BOTH = 3, ZOOM = 4 };

// One gesture value: in the sliders' sense, each component in -1..1, negative y forward.
struct DragEvent {
  draggingMode direction = NONE;
  engine::Vec2 value{};
};

struct TruckControls {
  // Input actions held this frame ("ui_up", "ui_down", "ui_left", "ui_right", "ui_handbrake").
  bool up = false, down = false, left = false, right = false, handbrake = false;
  // Events since the truck last read, oldest first.
  std::vector<ButtonEvent> buttons;
  std::vector<DragEvent> drags;
  // Double taps on the gesture area since the last read.
  int doubleTaps = 0;
  // The on-screen steering wheel: its turn since the last read (radians) and whether a finger
  // holds it.
  double wheelTurn = 0.0;
  bool wheelHeld = false;

  // Adds a newer value: held states and the wheel's hold are replaced, events and turns add up.
  void merge(const TruckControls& newer) {
    up = newer.up;
    down = newer.down;
    left = newer.left;
    right = newer.right;
    handbrake = newer.handbrake;
    buttons.insert(buttons.end(), newer.buttons.begin(), newer.buttons.end());
    drags.insert(drags.end(), newer.drags.begin(), newer.drags.end());
    doubleTaps += newer.doubleTaps;
    wheelTurn += newer.wheelTurn;
    wheelHeld = newer.wheelHeld;
  }
};

// One event of GUI.buttonSignal in the truck's terms: a name of the signal ("gas", "brake",
// "handbrake", "cw", "ccw", "gui_input", "goal") and a touch press or release, a mouse button or a
// plain value (an Action event). Nothing for other names or event types, which mean nothing to
// the truck.
std::optional<ButtonEvent> buttonEvent(std::string_view name, const engine::InputEvent& event);

}  // namespace controls
