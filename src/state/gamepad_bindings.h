// The four driving bindings of the gamepad scheme, kept in the save record under `gamepad_setup`,
// and how they read on gamepad device 0. Pure rules: the caller passes the input state.
#pragma once

#include "engine/input.h"
#include "state/save_record.h"

namespace state {

// Save key of the bindings: a list of four in GamepadIndex order (LEFT, RIGHT, GAS, BRAKE).
constexpr const char* GAMEPAD_SETUP_KEY = "gamepad_setup";
// Number of bindings in a setup.
constexpr int GAMEPAD_BINDING_COUNT = 4;
// Binding kinds, the first element of a binding.
constexpr const char* GAMEPAD_KIND_AXIS = "axis";
constexpr const char* GAMEPAD_KIND_BUTTON = "button";

// The bindings when none are saved: the left stick's left and right halves steer, the right
// trigger is gas and the left trigger brake: [["axis",0,true],["axis",0,false],["axis",7,false],["axis",6,false]].
SaveValue defaultGamepadSetup();

// True for a list of exactly four entries (their contents are not checked).
bool isGamepadSetupShaped(const SaveValue& setup);

// 0..1, how far one binding [kind, index, invert] is held: an axis reads its value (negated when
// invert) above 0, a button 1 while held. Anything malformed reads 0.
double readGamepadBinding(const SaveValue& binding, const engine::Input& input);

// 0..1, the binding of slot `type` (a GamepadIndex) in `setup`; 0 for an unknown slot or a setup
// that is not a list of four.
double readGamepadSetup(int type, const SaveValue& setup, const engine::Input& input);

}  // namespace state
