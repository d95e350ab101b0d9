/*
 * Reads saved gamepad bindings against the current input and gives each a strength.
 * readGamepadSetup checks the slot and the list, then hands one entry to readGamepadBinding, which
 * checks the entry's types before it asks the input for an axis or a button. No state is kept
 * between calls, and a bad record yields 0 rather than an error.
 */
#include "state/gamepad_bindings.h"

#include <SDL_gamecontroller.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/sdl_input.h"

namespace state {
namespace {

// Engine axes run 0..7 (sticks 0-3, triggers 6 and 7); buttons are SDL's.
constexpr int AXIS_LIMIT = engine::SdlInput::AXIS_TRIGGER_RIGHT + 1;
constexpr int BUTTON_LIMIT = SDL_CONTROLLER_BUTTON_MAX;

// The index when it is a whole number in 0..limit-1. A saved record may hold anything, and a
// huge number must not wrap round to a real axis or button.
std::optional<int> indexBelow(const SaveValue& v, int limit) {
  // Tested first because is_number_integer is also true for unsigned values. The comparison comes
  // before the narrowing: 4294967296 cast to int first could pass as index 0.
  if (v.is_number_unsigned()) {
    std::uint64_t u = v.get<std::uint64_t>();
    if (u < static_cast<std::uint64_t>(limit)) return static_cast<int>(u);
    return std::nullopt;
  }
  if (v.is_number_integer()) {
    std::int64_t i = v.get<std::int64_t>();
    if (i >= 0 && i < limit) return static_cast<int>(i);
  }
  // Fractions, text and null end here, and so does a float such as 1.0.
  return std::nullopt;
}

}  // namespace

// The first two slots share one axis and differ only in the invert flag, so at most one of them
// reads above 0.
SaveValue defaultGamepadSetup() {
  return SaveValue::array({
      SaveValue::array({GAMEPAD_KIND_AXIS, engine::SdlInput::AXIS_LEFT_X, true}),
      SaveValue::array({GAMEPAD_KIND_AXIS, engine::SdlInput::AXIS_LEFT_X, false}),
      SaveValue::array({GAMEPAD_KIND_AXIS, engine::SdlInput::AXIS_TRIGGER_RIGHT, false}),
      SaveValue::array({GAMEPAD_KIND_AXIS, engine::SdlInput::AXIS_TRIGGER_LEFT, false}),
  });
}

bool isGamepadSetupShaped(const SaveValue& setup) {
  return setup.is_array() && setup.size() == static_cast<size_t>(GAMEPAD_BINDING_COUNT);
}

double readGamepadBinding(const SaveValue& binding, const engine::Input& input) {
  if (!binding.is_array() || binding.size() != 3) return 0.0;
  const SaveValue& kind = binding[0];
  const SaveValue& invert = binding[2];
  // Checked before the typed reads below, which throw on a value of another type.
  if (!kind.is_string() || !invert.is_boolean()) return 0.0;
  const std::string& name = kind.get_ref<const std::string&>();
  if (name == GAMEPAD_KIND_AXIS) {
    std::optional<int> axis = indexBelow(binding[1], AXIS_LIMIT);
    if (!axis) return 0.0;
    double v = input.getGamepadAxis(*axis);
    if (invert.get<bool>()) v = -v;
    // With the stick at -0.6, an inverted binding gives 0.6 and a plain one gives 0.
    return v > 0.0 ? v : 0.0;
  }
  if (name == GAMEPAD_KIND_BUTTON) {
    std::optional<int> button = indexBelow(binding[1], BUTTON_LIMIT);
    return button && input.isGamepadButtonPressed(*button) ? 1.0 : 0.0;
  }
  return 0.0;
}

double readGamepadSetup(int type, const SaveValue& setup, const engine::Input& input) {
  // The range check must precede the cast below, where -1 would become a huge index.
  if (type < 0 || type >= GAMEPAD_BINDING_COUNT || !isGamepadSetupShaped(setup)) return 0.0;
  return readGamepadBinding(setup[static_cast<size_t>(type)], input);
}

}  // namespace state
