/*
 * Translates a named on-screen control signal into the ButtonEvent the truck reads. The name picks
 * the button from a fixed table, then the event's type decides how the press is labelled; a miss
 * in either gives nothing.
 */
#include "controls/truck_controls.h"

#include <array>
#include <utility>

namespace controls {

namespace {
// The names the on-screen controls send on GUI.buttonSignal.
constexpr std::array<std::pair<std::string_view, Button>, 7> BUTTON_NAMES{{
    {"gui_input", Button::GuiInput},
    {"gas", Button::Gas},
    {"brake", Button::Brake},
    {"handbrake", Button::Handbrake},
    {"cw", Button::Cw},
    {"ccw", Button::Ccw},
    {"goal", Button::Goal},
}};
}  // namespace

std::optional<ButtonEvent> buttonEvent(std::string_view name, const engine::InputEvent& event) {
  using T = engine::InputEvent::Type;
  ButtonEvent out;
  bool known = false;
  for (const auto& [n, b] : BUTTON_NAMES)
    if (n == name) out.button = b, known = true;
  // Needed because out.button starts as GuiInput: without this test an unknown name would pass for
  // a lifted finger.
  if (!known) return std::nullopt;
  out.pressed = event.pressed;
  switch (event.type) {
    case T::MouseButton:
      out.press = Press::Mouse;
      break;
    case T::TouchPress:
      out.press = Press::Touch;
      out.finger = event.index;
      break;
    case T::Action:
      out.press = Press::Value;
      break;
    default:
      // Drags, keys and the rest carry nothing a button means.
      return std::nullopt;
  }
  return out;
}

}  // namespace controls
