// The four driving bindings of `gamepad_setup`: how they read gamepad device 0, their defaults,
// and that a tampered record reads 0 instead of failing.
#include <SDL_gamecontroller.h>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "engine/input.h"
#include "engine/input_event.h"
#include "state/gamepad_bindings.h"
#include "state/global.h"

using engine::Input;
using engine::InputEvent;
using state::SaveValue;

namespace {

InputEvent axisAt(int axis, double value) {
  InputEvent e;
  e.type = InputEvent::Type::GamepadAxis;
  e.axis = axis;
  e.axisValue = value;
  return e;
}

InputEvent button(int b, bool pressed = true) {
  InputEvent e;
  e.type = InputEvent::Type::GamepadButton;
  e.button = b;
  e.pressed = pressed;
  return e;
}

SaveValue js(const char* text) { return SaveValue::parse(text); }

void feed(Input& input, const std::vector<InputEvent>& events) {
  for (const auto& e : events) input.feed(e);
}

// The four slots read at once, in GamepadIndex order.
struct Reading {
  double left = 0, right = 0, gas = 0, brake = 0;
};

Reading readAll(const SaveValue& setup, const Input& input) {
  return {state::readGamepadSetup(state::LEFT, setup, input), state::readGamepadSetup(state::RIGHT, setup, input),
          state::readGamepadSetup(state::GAS, setup, input), state::readGamepadSetup(state::BRAKE, setup, input)};
}

void expectReading(const Reading& got, const Reading& want) {
  EXPECT_DOUBLE_EQ(got.left, want.left) << "LEFT";
  EXPECT_DOUBLE_EQ(got.right, want.right) << "RIGHT";
  EXPECT_DOUBLE_EQ(got.gas, want.gas) << "GAS";
  EXPECT_DOUBLE_EQ(got.brake, want.brake) << "BRAKE";
}

TEST(GamepadBindings, DefaultsAreStickHalvesAndTriggers) {
  EXPECT_EQ(state::defaultGamepadSetup(),
            js(R"([["axis",0,true],["axis",0,false],["axis",7,false],["axis",6,false]])"));
}

TEST(GamepadBindings, ReadTheStickTriggersAndButtonsOfDeviceZero) {
  const SaveValue defaults = state::defaultGamepadSetup();
  const SaveValue custom = js(R"([["axis",2,true],["axis",2,false],["button",0,false],["button",1,true]])");
  struct Case {
    const char* name;
    const SaveValue& setup;
    std::vector<InputEvent> events;
    Reading want;
  };
  const Case cases[] = {
      {"defaults, nothing held", defaults, {}, {0, 0, 0, 0}},
      // The controls drive with movement = BRAKE - GAS and horizontal = RIGHT - LEFT: -1 and 0 here.
      {"defaults, right trigger full, stick centred", defaults, {axisAt(7, 1.0), axisAt(0, 0.0)}, {0, 0, 1, 0}},
      // Horizontal -1.
      {"defaults, stick fully left", defaults, {axisAt(0, -1.0)}, {1, 0, 0, 0}},
      {"defaults, stick half right, left trigger a quarter", defaults, {axisAt(0, 0.5), axisAt(6, 0.25)},
       {0, 0.5, 0, 0.25}},
      {"defaults, the other stick axes and buttons do not drive", defaults,
       {axisAt(1, -1.0), axisAt(2, 1.0), axisAt(3, -1.0), button(SDL_CONTROLLER_BUTTON_A)}, {0, 0, 0, 0}},
      {"custom, right stick left and A held", custom, {axisAt(2, -0.4), button(SDL_CONTROLLER_BUTTON_A)},
       {0.4, 0, 1, 0}},
      // invert means nothing to a button: B held reads 1.
      {"custom, right stick right and B held", custom, {axisAt(2, 0.75), button(SDL_CONTROLLER_BUTTON_B)},
       {0, 0.75, 0, 1}},
      {"custom, A pressed and let go", custom,
       {button(SDL_CONTROLLER_BUTTON_A), button(SDL_CONTROLLER_BUTTON_A, false)}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Input input;
    feed(input, c.events);
    expectReading(readAll(c.setup, input), c.want);
  }
}

// Every engine axis fully positive (4, 5 and 8 too) and every button number up to 40 held:
// a binding that is read at all reads 1 here, so only a refused one reads 0.
std::unique_ptr<Input> everythingHeld() {
  auto input = std::make_unique<Input>();
  for (int a = 0; a <= 8; ++a) input->feed(axisAt(a, 1.0));
  for (int b = 0; b <= 40; ++b) input->feed(button(b));
  return input;
}

TEST(GamepadBindings, MalformedBindingsReadZero) {
  auto input = everythingHeld();
  // The readers themselves are sound on this input.
  ASSERT_EQ(state::readGamepadBinding(js(R"(["axis",7,false])"), *input), 1.0);
  ASSERT_EQ(state::readGamepadBinding(js(R"(["button",0,false])"), *input), 1.0);

  const char* entries[] = {
      "null", "7", "true", R"("axis")", R"({"kind":"axis","index":7,"invert":false})", "[]", R"(["axis"])",
      R"(["axis",7])", R"(["axis",7,false,false])", R"([["axis",7,false]])",
      // Unknown kinds, and the fields in the wrong places.
      R"(["AXIS",7,false])", R"(["trigger",7,false])", R"(["",7,false])", R"([7,"axis",false])", R"([null,7,false])",
      // Indexes that are not small whole numbers.
      R"(["axis","7",false])", R"(["axis",7.0,false])", R"(["axis",6.5,false])", R"(["axis",true,false])",
      R"(["axis",null,false])", R"(["axis",[7],false])", R"(["axis",-1,false])", R"(["axis",8,false])",
      R"(["axis",-9223372036854775808,false])", R"(["axis",9223372036854775807,false])",
      // These wrap round to axis 7 when cut to 32 bits.
      R"(["axis",4294967303,false])", R"(["axis",18446744069414584327,false])",
      R"(["button",-1,false])", R"(["button",21,false])", R"(["button",1.0,false])", R"(["button","a",false])",
      // Wraps round to button 0.
      R"(["button",4294967296,false])",
      // invert must be a bool, for buttons too.
      R"(["axis",7,0])", R"(["axis",7,"false"])", R"(["axis",7,null])", R"(["button",0,"x"])", R"(["button",0])",
  };
  for (const char* text : entries) {
    SCOPED_TRACE(text);
    SaveValue entry = js(text);
    EXPECT_EQ(state::readGamepadBinding(entry, *input), 0.0);
    SaveValue setup = SaveValue::array({entry, entry, entry, entry});
    expectReading(readAll(setup, *input), {0, 0, 0, 0});
  }
}

TEST(GamepadBindings, SetupsThatAreNotFourBindingsAndUnknownSlotsReadZero) {
  auto input = everythingHeld();
  const SaveValue good = js(R"(["axis",7,false])");
  const SaveValue setups[] = {
      nullptr,
      "defaults",
      SaveValue::object(),
      SaveValue::array(),
      SaveValue::array({good, good, good}),
      SaveValue::array({good, good, good, good, good}),
      SaveValue::object({{"0", good}, {"1", good}, {"2", good}, {"3", good}}),
  };
  for (const auto& setup : setups) {
    SCOPED_TRACE(setup.dump());
    expectReading(readAll(setup, *input), {0, 0, 0, 0});
  }
  const SaveValue four = SaveValue::array({good, good, good, good});
  ASSERT_EQ(state::readGamepadSetup(state::BRAKE, four, *input), 1.0);
  for (int type : {-1, 4, INT_MAX, INT_MIN}) EXPECT_EQ(state::readGamepadSetup(type, four, *input), 0.0) << type;
}

// Global reads engine::Input's own state, as the game does.
class GlobalGamepad : public ::testing::Test {
 protected:
  void SetUp() override { Input::get().reset(); }
  void TearDown() override { Input::get().reset(); }

  Reading custom() const {
    return {g_.get_gamepad_custom(state::LEFT), g_.get_gamepad_custom(state::RIGHT),
            g_.get_gamepad_custom(state::GAS), g_.get_gamepad_custom(state::BRAKE)};
  }
  Reading direct(const SaveValue& setup) const {
    return {g_.get_gamepad_custom_direct(state::LEFT, setup), g_.get_gamepad_custom_direct(state::RIGHT, setup),
            g_.get_gamepad_custom_direct(state::GAS, setup), g_.get_gamepad_custom_direct(state::BRAKE, setup)};
  }

  state::Global g_;
};

TEST_F(GlobalGamepad, SavedBindingsOrTheDefaults) {
  // Right trigger full, stick a little left, A held.
  feed(Input::get(), {axisAt(7, 1.0), axisAt(0, -0.3), button(SDL_CONTROLLER_BUTTON_A)});
  const Reading byDefaults{0.3, 0, 1, 0};

  struct Case {
    const char* name;
    bool saved;
    SaveValue value;
    Reading want;
  };
  const Case cases[] = {
      {"nothing saved", false, nullptr, byDefaults},
      {"saved null", true, nullptr, byDefaults},
      {"saved text", true, "broken", byDefaults},
      {"saved three bindings", true, js(R"([["button",0,false],["button",0,false],["button",0,false]])"),
       byDefaults},
      {"saved defaults", true, state::defaultGamepadSetup(), byDefaults},
      // Gas moves to A; the trigger no longer counts.
      {"saved custom", true, js(R"([["axis",0,true],["axis",0,false],["button",0,false],["axis",7,false]])"),
       {0.3, 0, 1, 1}},
      // Four entries are the player's own: a broken one reads 0, the others still count.
      {"saved four with a broken one", true, js(R"([["axis",0,true],["axis",0,false],["axis",99,false],["axis",7,false]])"),
       {0.3, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_.savegame.replaceRecord(SaveValue::object());
    if (c.saved) g_.set_save_var(state::GAMEPAD_SETUP_KEY, c.value, false);
    expectReading(custom(), c.want);
  }
}

TEST_F(GlobalGamepad, DirectReadsTheGivenBindingsOnly) {
  feed(Input::get(), {axisAt(7, 1.0), axisAt(6, 0.5), button(SDL_CONTROLLER_BUTTON_Y)});
  // Whatever is saved does not matter.
  g_.set_save_var(state::GAMEPAD_SETUP_KEY, js(R"([["button",3,false],["button",3,false],["button",3,false],["button",3,false]])"),
                  false);
  expectReading(direct(state::defaultGamepadSetup()), {0, 0, 1, 0.5});
  expectReading(direct(js(R"([["axis",6,false],["axis",7,false],["button",3,false],["button",2,false]])")),
                {0.5, 1, 1, 0});
  // No fallback to the defaults here: the settings window shows what the player is editing.
  expectReading(direct(SaveValue::array()), {0, 0, 0, 0});
  expectReading(direct(nullptr), {0, 0, 0, 0});

  // Input that changes between reads is seen at once.
  Input::get().feed(axisAt(7, 0.25));
  EXPECT_DOUBLE_EQ(g_.get_gamepad_custom_direct(state::GAS, state::defaultGamepadSetup()), 0.25);
}

}  // namespace
