/*
 * Feeds hand-built InputEvents straight into Input and reads back what a game would ask for: held
 * actions, press and release edges, strengths, and raw key, button, axis and pointer state. SDL
 * supplies only key and button constants here; no SDL event queue is involved. The tests go
 * through one Input obtained from Input::get(), so bindings and held state would carry over from
 * test to test without the reset on both sides. State queries answer right after feed(), while
 * edges build up until beginFrame() starts the next frame.
 */
#include "engine/input.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

InputEvent key(int code, bool pressed, bool echo = false) {
  InputEvent e;
  e.type = InputEvent::Type::Key;
  e.key = code;
  e.pressed = pressed;
  e.echo = echo;
  return e;
}

// The value goes in as given, with no clamping here, so a test can feed one outside -1..1.
InputEvent axis(int number, double value) {
  InputEvent e;
  e.type = InputEvent::Type::GamepadAxis;
  e.axis = number;
  e.axisValue = value;
  return e;
}

InputEvent action(const std::string& name, bool pressed, double strength = 1.0) {
  InputEvent e;
  e.type = InputEvent::Type::Action;
  e.action = name;
  e.pressed = pressed;
  e.strength = strength;
  return e;
}

class InputTest : public ::testing::Test {
 protected:
  // Also brings back the default bindings, which tests that bind nothing themselves rely on.
  void SetUp() override { in.reset(); }
  void TearDown() override { in.reset(); }
  Input& in = Input::get();
};

TEST_F(InputTest, DefaultKeysDriveTheirActions) {
  struct Case {
    int key;
    const char* action;
  };
  const Case cases[] = {
      {SDLK_UP, "ui_up"},       {SDLK_w, "ui_up"},          {SDLK_DOWN, "ui_down"}, {SDLK_s, "ui_down"},
      {SDLK_LEFT, "ui_left"},   {SDLK_a, "ui_left"},        {SDLK_RIGHT, "ui_right"}, {SDLK_d, "ui_right"},
      {SDLK_SPACE, "ui_handbrake"}, {SDLK_e, "accel"},      {SDLK_q, "decel"},      {SDLK_x, "stop"},
  };
  const char* all[] = {"ui_up", "ui_down", "ui_left", "ui_right", "ui_handbrake", "accel", "decel", "stop"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    in.feed(key(c.key, true));
    // Checks the other actions too, so a key wired to a second action fails here. The std::string
    // makes this a comparison of text, not of pointers.
    for (const char* a : all) EXPECT_EQ(in.isActionPressed(a), std::string(a) == c.action) << a;
    EXPECT_DOUBLE_EQ(in.getActionStrength(c.action), 1.0);
    // Without this release the action would still be held in the next case, and the loop over all
    // actions would fail there.
    in.feed(key(c.key, false));
    EXPECT_FALSE(in.isActionPressed(c.action));
    EXPECT_DOUBLE_EQ(in.getActionStrength(c.action), 0.0);
  }
}

TEST_F(InputTest, ActionStaysHeldWhileAnyBindingHoldsIt) {
  in.feed(key(SDLK_UP, true));
  in.feed(key(SDLK_w, true));
  // W is still down, so letting go of one key must not release the action.
  in.feed(key(SDLK_UP, false));
  EXPECT_TRUE(in.isActionPressed("ui_up"));
  in.feed(key(SDLK_w, false));
  EXPECT_FALSE(in.isActionPressed("ui_up"));
}

TEST_F(InputTest, JustPressedAndJustReleasedLastOneFrame) {
  in.beginFrame();
  in.feed(key(SDLK_SPACE, true));
  EXPECT_TRUE(in.isActionJustPressed("ui_handbrake"));
  EXPECT_FALSE(in.isActionJustReleased("ui_handbrake"));
  // Key repeat is not a new press.
  in.beginFrame();
  in.feed(key(SDLK_SPACE, true, true));
  EXPECT_TRUE(in.isActionPressed("ui_handbrake"));
  EXPECT_FALSE(in.isActionJustPressed("ui_handbrake"));
  in.beginFrame();
  in.feed(key(SDLK_SPACE, false));
  EXPECT_TRUE(in.isActionJustReleased("ui_handbrake"));
  in.beginFrame();
  EXPECT_FALSE(in.isActionJustReleased("ui_handbrake"));
  EXPECT_FALSE(in.isActionPressed("ui_handbrake"));
}

TEST_F(InputTest, TapWithinOneFrameReadsAsBothEdges) {
  in.beginFrame();
  in.feed(action("stop", true));
  // The action ends the frame as it began, released, so comparing the state at the two ends of the
  // frame would miss the tap. Both edges have to be recorded as the events arrive.
  in.feed(action("stop", false));
  EXPECT_FALSE(in.isActionPressed("stop"));
  EXPECT_TRUE(in.isActionJustPressed("stop"));
  EXPECT_TRUE(in.isActionJustReleased("stop"));
}

TEST_F(InputTest, AxisStrengthRescalesPastTheDeadzone) {
  // Axis 0, negative direction, deadzone 0.2. Strength is (|value| - 0.2) / (1 - 0.2), so -0.6
  // gives 0.4 / 0.8 = 0.5. Exactly -0.2 still counts as released, 0.9 points the other way and
  // gives 0, and -3.0 is capped at 1.
  in.bindGamepadAxis("steer_left", 0, -1, 0.2);
  struct Case {
    double value;
    double strength;
    bool pressed;
  };
  const Case cases[] = {
      {0.0, 0.0, false}, {-0.1, 0.0, false}, {-0.2, 0.0, false}, {-0.6, 0.5, true},
      {-1.0, 1.0, true}, {0.9, 0.0, false},  {-3.0, 1.0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    in.feed(axis(0, c.value));
    EXPECT_NEAR(in.getActionStrength("steer_left"), c.strength, 1e-9);
    EXPECT_EQ(in.isActionPressed("steer_left"), c.pressed);
  }
  // The last value fed was -3.0, so the raw axis is clamped as well. Axis 5 was never fed and
  // reads as centred.
  EXPECT_DOUBLE_EQ(in.getGamepadAxis(0), -1.0);
  EXPECT_DOUBLE_EQ(in.getGamepadAxis(5), 0.0);
}

TEST_F(InputTest, StrongestSourceWins) {
  // With a zero deadzone the strength equals the axis value, which keeps the numbers below easy to
  // follow.
  in.bindGamepadAxis("accel", 7, 1, 0.0);
  in.feed(axis(7, 0.25));
  EXPECT_NEAR(in.getActionStrength("accel"), 0.25, 1e-9);
  in.feed(key(SDLK_e, true));
  EXPECT_DOUBLE_EQ(in.getActionStrength("accel"), 1.0);
  // No new axis event follows, so 0.25 can only come back if the axis value was remembered while
  // the key outweighed it.
  in.feed(key(SDLK_e, false));
  EXPECT_NEAR(in.getActionStrength("accel"), 0.25, 1e-9);
}

TEST_F(InputTest, ScriptedActionsPressWithTheirStrength) {
  in.beginFrame();
  in.feed(action("accel", true, 0.4));
  EXPECT_TRUE(in.isActionPressed("accel"));
  EXPECT_TRUE(in.isActionJustPressed("accel"));
  EXPECT_NEAR(in.getActionStrength("accel"), 0.4, 1e-9);
  // A key on top of a scripted press does not make a second press edge.
  in.beginFrame();
  in.feed(key(SDLK_e, true));
  EXPECT_FALSE(in.isActionJustPressed("accel"));
  in.feed(key(SDLK_e, false));
  in.feed(action("accel", false));
  EXPECT_FALSE(in.isActionPressed("accel"));
  // An action the map never declared works from scripts too.
  in.feed(action("custom", true));
  EXPECT_TRUE(in.isActionPressed("custom"));
  EXPECT_FALSE(in.isActionPressed("never_declared"));
}

TEST_F(InputTest, GamepadButtonsAndRebinding) {
  InputEvent b;
  b.type = InputEvent::Type::GamepadButton;
  b.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
  b.pressed = true;
  in.feed(b);
  EXPECT_TRUE(in.isActionPressed("ui_left"));
  EXPECT_TRUE(in.isGamepadButtonPressed(SDL_CONTROLLER_BUTTON_DPAD_LEFT));
  // The D-pad button is still down: losing its binding must release the action at once, without
  // waiting for another event.
  in.clearBindings("ui_left");
  EXPECT_FALSE(in.isActionPressed("ui_left"));
  in.bindKey("ui_left", SDLK_j);
  in.feed(key(SDLK_LEFT, true));
  EXPECT_FALSE(in.isActionPressed("ui_left"));
  in.feed(key(SDLK_j, true));
  EXPECT_TRUE(in.isActionPressed("ui_left"));
  // Raw key state is kept apart from bindings, so the unbound arrow still reads as down.
  EXPECT_TRUE(in.isKeyPressed(SDLK_LEFT));
  in.reset();
  EXPECT_FALSE(in.isKeyPressed(SDLK_LEFT));
  // The three defaults are the left arrow, A and the D-pad's left button.
  EXPECT_EQ(in.bindings("ui_left").size(), 3u);
}

TEST_F(InputTest, PointerState) {
  InputEvent t;
  t.type = InputEvent::Type::TouchPress;
  t.index = 1;
  t.pressed = true;
  t.position = {10, 20};
  in.feed(t);
  // The copy keeps index 1 and pressed, so the drag belongs to the finger already down.
  InputEvent d = t;
  d.type = InputEvent::Type::TouchDrag;
  d.position = {15, 25};
  in.feed(d);
  EXPECT_TRUE(in.isTouchPressed(1));
  EXPECT_EQ(in.touchPosition(1), Vec2(15, 25));
  // Lifting a finger is a TouchPress event with pressed set to false.
  t.pressed = false;
  in.feed(t);
  EXPECT_FALSE(in.isTouchPressed(1));

  InputEvent m;
  m.type = InputEvent::Type::MouseButton;
  m.button = 3;
  m.pressed = true;
  // No motion event is sent; the button event's own position must update the pointer.
  m.position = {4, 5};
  in.feed(m);
  EXPECT_TRUE(in.isMouseButtonPressed(3));
  EXPECT_EQ(in.mousePosition(), Vec2(4, 5));
}

// An event re-reads only the actions its source feeds: an action held by several kinds of source,
// and a key that feeds two actions, still read right after every event, edges included.
TEST_F(InputTest, EveryEventLeavesEveryActionAsItsSourcesSay) {
  in.bindKey("horn", SDLK_UP);
  // No deadzone is passed, so the default applies. The table's 0.5 for a value of -0.6 matches
  // 0.2: 0.4 / 0.8.
  in.bindGamepadAxis("ui_up", 1, -1);
  InputEvent pad;
  pad.type = InputEvent::Type::GamepadButton;
  pad.button = SDL_CONTROLLER_BUTTON_DPAD_UP;
  struct Step {
    const char* what;
    InputEvent event;
    bool upHeld, upJustPressed, upJustReleased;
    double upStrength;
    bool hornHeld;
  };
  // padUp is left untouched and relies on pressed being false by default.
  InputEvent padDown = pad, padUp = pad;
  padDown.pressed = true;
  // The rows build on each other, so their order matters: the stick pushed in the second row is
  // what holds ui_up at 0.5 once the key goes up. Likewise horn stays held to the end because its
  // scripted press is never released.
  const std::vector<Step> steps = {
      {"the shared key", key(SDLK_UP, true), true, true, false, 1.0, true},
      {"the stick half up as well", axis(1, -0.6), true, false, false, 1.0, true},
      {"the key up: the stick holds", key(SDLK_UP, false), true, false, false, 0.5, false},
      {"another key", key(SDLK_LEFT, true), true, false, false, 0.5, false},
      {"the pad's button", padDown, true, false, false, 1.0, false},
      {"the stick back", axis(1, 0.0), true, false, false, 1.0, false},
      {"the button up", padUp, false, false, true, 0.0, false},
      {"the stick alone, all the way", axis(1, -1.0), true, true, false, 1.0, false},
      {"the stick alone, back", axis(1, 0.0), false, false, true, 0.0, false},
      {"a scripted press of the other action", action("horn", true, 0.3), false, false, false, 0.0, true},
      {"the scripted press of this one", action("ui_up", true, 0.4), true, true, false, 0.4, true},
      {"and its release", action("ui_up", false), false, false, true, 0.0, true},
  };
  for (const Step& s : steps) {
    // Clears the previous row's edges, so the ones read below come from this event alone.
    in.beginFrame();
    in.feed(s.event);
    EXPECT_EQ(in.isActionPressed("ui_up"), s.upHeld) << s.what;
    EXPECT_EQ(in.isActionJustPressed("ui_up"), s.upJustPressed) << s.what;
    EXPECT_EQ(in.isActionJustReleased("ui_up"), s.upJustReleased) << s.what;
    EXPECT_DOUBLE_EQ(in.getActionStrength("ui_up"), s.upStrength) << s.what;
    EXPECT_EQ(in.isActionPressed("horn"), s.hornHeld) << s.what;
  }
}

// A handle read every frame finds its action again after the actions changed: one declared
// after the handle was first asked, the defaults installed again, another input asked.
TEST_F(InputTest, ActionHandlesFollowTheActions) {
  const InputAction up("ui_up");
  const InputAction later("horn");
  EXPECT_FALSE(up.name().empty());
  in.feed(key(SDLK_UP, true));
  EXPECT_TRUE(in.isActionPressed(up));
  EXPECT_FALSE(in.isActionPressed(later)) << "unknown: released";

  in.feed(action("horn", true));
  EXPECT_TRUE(in.isActionPressed(later)) << "declared by a scripted press";
  in.bindKey("horn", SDLK_h);
  // Ends the scripted hold first, so the next check can pass only through the newly bound key.
  in.feed(action("horn", false));
  in.feed(key(SDLK_h, true));
  EXPECT_TRUE(in.isActionPressed(later)) << "bound after";

  in.reset();
  EXPECT_FALSE(in.isActionPressed(up));
  EXPECT_FALSE(in.isActionPressed(later)) << "gone with the reset";
  in.feed(key(SDLK_w, true));
  EXPECT_TRUE(in.isActionPressed(up)) << "the defaults installed again";

  // The same handle is asked on two inputs in turn; what it found in one must not leak into the
  // answer for the other.
  Input fresh;
  EXPECT_FALSE(fresh.isActionPressed(up)) << "another input holds nothing";
  EXPECT_TRUE(in.isActionPressed(up));
  // Covers a held action, one the reset removed and an idle one: handle and name lookup must agree
  // on each.
  for (const char* name : {"ui_up", "horn", "ui_down"})
    EXPECT_EQ(in.isActionPressed(InputAction(name)), in.isActionPressed(std::string(name))) << name;
}

}  // namespace
}  // namespace engine
