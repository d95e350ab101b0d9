/*
 * Feeds SDL events built by hand into SdlInput::translate and checks the InputEvent list that
 * comes back, so most cases need no window or real device. The small builders zero an SDL_Event
 * and fill in the fields a test cares about, and types() reduces a result to its sequence of event
 * types for comparison. Each test makes its own SdlInput, which remembers held buttons, finger
 * indices, window size and open controllers between calls, so the order of translate calls inside
 * a test matters. The controller tests also switch the log's global quiet flag and must restore it
 * before they end.
 */
#include "engine/sdl_input.h"

#include <SDL.h>
#include <SDL_touch.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/log.h"

namespace engine {
namespace {
using T = InputEvent::Type;

// SDL_Event is a union, so the memset gives every field not set here a known zero instead of stack
// garbage. The other builders rely on the same step.
SDL_Event keyEvent(SDL_Keycode code, bool down, bool repeat = false) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.type = e.type;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = code;
  return e;
}

// The default which of 0 stands for an ordinary mouse. Passing SDL_TOUCH_MOUSEID marks the event
// as one SDL synthesised from a touch.
SDL_Event mouseButton(int button, bool down, int x, int y, uint32_t which = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.type = e.type;
  e.button.which = which;
  e.button.button = static_cast<Uint8>(button);
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event mouseMotion(int x, int y, int dx, int dy, uint32_t which = 0) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_MOUSEMOTION;
  e.motion.type = e.type;
  e.motion.which = which;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = dx;
  e.motion.yrel = dy;
  return e;
}

// Positions and deltas are fractions of the window, as SDL reports them, not pixels. The default
// touch id of 1 differs from SDL_MOUSE_TOUCHID, so by default the finger counts as a real one.
SDL_Event finger(uint32_t type, SDL_FingerID id, float x, float y, float dx = 0, float dy = 0,
                 SDL_TouchID touch = 1) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.tfinger.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.dx = dx;
  e.tfinger.dy = dy;
  return e;
}

// Keeps order and length, so one comparison checks how many events came out, which kinds, and in
// what sequence.
std::vector<T> types(const std::vector<InputEvent>& events) {
  std::vector<T> out;
  for (const auto& e : events) out.push_back(e.type);
  return out;
}

TEST(SdlInput, KeysAndTheBackRequest) {
  SdlInput in;
  auto space = in.translate(keyEvent(SDLK_SPACE, true));
  // ASSERT rather than EXPECT, because the lines below index into the result and would read past
  // its end if it were empty.
  ASSERT_EQ(types(space), std::vector<T>{T::Key});
  EXPECT_EQ(space[0].key, SDLK_SPACE);
  EXPECT_TRUE(space[0].pressed);

  // Both keys must give the plain Key event first and then Back, so code listening for raw keys
  // still sees them.
  for (SDL_Keycode back : {SDLK_ESCAPE, SDLK_AC_BACK}) {
    auto down = in.translate(keyEvent(back, true));
    EXPECT_EQ(types(down), (std::vector<T>{T::Key, T::Back}));
    // Neither a held key's repeats nor its release ask again.
    auto repeat = in.translate(keyEvent(back, true, true));
    ASSERT_EQ(types(repeat), std::vector<T>{T::Key});
    EXPECT_TRUE(repeat[0].echo);
    EXPECT_EQ(types(in.translate(keyEvent(back, false))), std::vector<T>{T::Key});
  }
}

TEST(SdlInput, LeftMouseButtonIsAlsoFingerZero) {
  SdlInput in;
  // Button 1 is SDL's left button. The real mouse event comes first with emulated false, followed
  // by its touch twin with emulated true.
  auto down = in.translate(mouseButton(1, true, 100, 50));
  ASSERT_EQ(types(down), (std::vector<T>{T::MouseButton, T::TouchPress}));
  EXPECT_FALSE(down[0].emulated);
  EXPECT_TRUE(down[1].emulated);
  EXPECT_EQ(down[1].index, 0);
  EXPECT_TRUE(down[1].pressed);
  EXPECT_EQ(down[1].position, Vec2(100, 50));

  auto move = in.translate(mouseMotion(110, 45, 10, -5));
  ASSERT_EQ(types(move), (std::vector<T>{T::MouseMotion, T::TouchDrag}));
  EXPECT_EQ(move[1].index, 0);
  EXPECT_EQ(move[1].position, Vec2(110, 45));
  EXPECT_EQ(move[1].relative, Vec2(10, -5));
  EXPECT_TRUE(move[1].emulated);

  auto up = in.translate(mouseButton(1, false, 110, 45));
  ASSERT_EQ(types(up), (std::vector<T>{T::MouseButton, T::TouchPress}));
  EXPECT_FALSE(up[1].pressed);
  // With the button up, motion is only motion.
  EXPECT_EQ(types(in.translate(mouseMotion(120, 45, 10, 0))), std::vector<T>{T::MouseMotion});
  // Other buttons are only buttons.
  EXPECT_EQ(types(in.translate(mouseButton(3, true, 1, 1))), std::vector<T>{T::MouseButton});
}

TEST(SdlInput, TouchCopiesOfMouseAndMouseCopiesOfTouchAreDropped) {
  SdlInput in;
  EXPECT_TRUE(in.translate(mouseButton(1, true, 5, 5, SDL_TOUCH_MOUSEID)).empty());
  EXPECT_TRUE(in.translate(mouseMotion(6, 6, 1, 1, SDL_TOUCH_MOUSEID)).empty());
  // Mouse emulation is on by default, so the translator already makes its own touch from the
  // mouse; accepting SDL's copy too would report one click as two touches.
  EXPECT_TRUE(in.translate(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f, 0, 0, SDL_MOUSE_TOUCHID)).empty());
  // Without mouse emulation, SDL's touch copies of the mouse are the only fingers we get.
  in.setMouseAsTouch(false);
  EXPECT_EQ(types(in.translate(mouseButton(1, true, 5, 5))), std::vector<T>{T::MouseButton});
  EXPECT_EQ(types(in.translate(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f, 0, 0, SDL_MOUSE_TOUCHID))),
            std::vector<T>{T::TouchPress});
}

TEST(SdlInput, FingersGetSmallStableIndicesAndPixelPositions) {
  SdlInput in;
  // Must come before the fingers, since their fractions are scaled by this size: 0.25 * 800 = 200
  // and 0.5 * 600 = 300.
  in.setWindowSize(800, 600);
  auto a = in.translate(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
  auto b = in.translate(finger(SDL_FINGERDOWN, 42, 0.75f, 0.5f));
  ASSERT_EQ(a.size(), 1u);
  ASSERT_EQ(b.size(), 1u);
  EXPECT_EQ(a[0].index, 0);
  EXPECT_EQ(b[0].index, 1);
  EXPECT_EQ(a[0].position, Vec2(200, 300));

  // Finger 42 keeps index 1 while it is down. The deltas scale like positions: -0.25 * 800 = -200
  // and -0.25 * 600 = -150.
  auto drag = in.translate(finger(SDL_FINGERMOTION, 42, 0.5f, 0.25f, -0.25f, -0.25f));
  ASSERT_EQ(types(drag), std::vector<T>{T::TouchDrag});
  EXPECT_EQ(drag[0].index, 1);
  EXPECT_EQ(drag[0].position, Vec2(400, 150));
  EXPECT_EQ(drag[0].relative, Vec2(-200, -150));

  auto up = in.translate(finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].index, 0);
  EXPECT_FALSE(up[0].pressed);
  // The freed index is reused; the mouse takes the next free one while 0 and 1 are down.
  EXPECT_EQ(in.translate(finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f))[0].index, 0);
  // Element 1 is the emulated touch that follows the MouseButton event. Finger 5 holds index 0 and
  // finger 42 still holds 1, so the mouse gets 2.
  EXPECT_EQ(in.translate(mouseButton(1, true, 3, 3))[1].index, 2);
  // A finger we never saw go down is ignored.
  EXPECT_TRUE(in.translate(finger(SDL_FINGERMOTION, 77, 0.1f, 0.1f)).empty());
  EXPECT_TRUE(in.translate(finger(SDL_FINGERUP, 77, 0.1f, 0.1f)).empty());
}

TEST(SdlInput, ControllerAxesAndButtons) {
  SdlInput in;
  struct Case {
    SDL_GameControllerAxis sdl;
    int16_t raw;
    int axis;
    double value;
  };
  // Raw values are divided by 32767, and the result is held at -1.0 because -32768 / 32767 would
  // fall slightly below it. The triggers come out as axes 6 and 7, although SDL numbers them 4 and
  // 5, so the axis number can't simply be passed through.
  const Case cases[] = {
      {SDL_CONTROLLER_AXIS_LEFTX, -32768, 0, -1.0},      {SDL_CONTROLLER_AXIS_LEFTY, 32767, 1, 1.0},
      {SDL_CONTROLLER_AXIS_RIGHTX, 0, 2, 0.0},           {SDL_CONTROLLER_AXIS_RIGHTY, -16384, 3, -16384 / 32767.0},
      {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 6, 1.0},  {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 16384, 7, 16384 / 32767.0},
  };
  // No controller has been opened here, and the events are still translated; filtering by device
  // only shows once a pad is open.
  for (const auto& c : cases) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(c.sdl);
    e.caxis.value = c.raw;
    auto out = in.translate(e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, T::GamepadAxis);
    EXPECT_EQ(out[0].axis, c.axis);
    EXPECT_NEAR(out[0].axisValue, c.value, 1e-9);
  }

  SDL_Event b;
  std::memset(&b, 0, sizeof b);
  b.type = SDL_CONTROLLERBUTTONDOWN;
  b.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  auto out = in.translate(b);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].type, T::GamepadButton);
  EXPECT_EQ(out[0].button, SDL_CONTROLLER_BUTTON_A);
  EXPECT_TRUE(out[0].pressed);
}

// SDL gives which two meanings: a device index for an ADDED event, an instance id for a REMOVED
// one. Callers must pass the matching kind.
SDL_Event deviceEvent(uint32_t type, int32_t which) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = type;
  e.cdevice.type = type;
  e.cdevice.which = which;
  return e;
}

SDL_Event axisEvent(SDL_JoystickID which, SDL_GameControllerAxis axis, int16_t value) {
  SDL_Event e;
  std::memset(&e, 0, sizeof e);
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = which;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = value;
  return e;
}

TEST(SdlInput, ControllerThatCannotOpenIsLoggedNotFatal) {
  SdlInput in;
  std::vector<std::string> lines;
  // The lambda holds a reference to lines, so the sink has to be removed before lines goes out of
  // scope. Sinks still receive messages in quiet mode, which the count below depends on.
  int sink = log::addSink([&](const std::string& l) { lines.push_back(l); });
  log::setQuiet(true);
  EXPECT_TRUE(in.translate(deviceEvent(SDL_CONTROLLERDEVICEADDED, 99)).empty());
  log::setQuiet(false);
  log::removeSink(sink);
  EXPECT_EQ(in.openControllers(), 0u);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("gamepad could not be opened: ", 0), 0u);
  // Removing a controller that was never opened produces no events.
  EXPECT_TRUE(in.translate(deviceEvent(SDL_CONTROLLERDEVICEREMOVED, 99)).empty());
}

// Two virtual gamepads: the first is device 0, the second is ignored, and pulling the first
// centres its axes and lets go of its buttons.
TEST(SdlInput, FirstControllerIsDeviceZero) {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
  // Each virtual pad has 6 axes, 15 buttons and no hats. A negative return means the attach
  // failed, and the test is then skipped.
  int first = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  int second = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  if (first < 0 || second < 0) {
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
  }
  // Axis, button and removal events identify a pad by instance id, while the ADDED events use the
  // device index, so both are kept.
  SDL_JoystickID id0 = SDL_JoystickGetDeviceInstanceID(first);
  SDL_JoystickID id1 = SDL_JoystickGetDeviceInstanceID(second);
  {
    // The inner scope destroys the SdlInput before the virtual pads are detached and the subsystem
    // is shut down.
    SdlInput in;
    log::setQuiet(true);
    auto added = in.translate(deviceEvent(SDL_CONTROLLERDEVICEADDED, first));
    auto addedSecond = in.translate(deviceEvent(SDL_CONTROLLERDEVICEADDED, second));
    // SDL repeats the announcement of controllers present at start-up.
    auto repeated = in.translate(deviceEvent(SDL_CONTROLLERDEVICEADDED, first));
    log::setQuiet(false);
    // Each pad is announced once, with its name, for the settings' gamepad label.
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added[0].type, T::GamepadDevice);
    EXPECT_TRUE(added[0].pressed);
    ASSERT_EQ(addedSecond.size(), 1u);
    EXPECT_EQ(addedSecond[0].type, T::GamepadDevice);
    EXPECT_TRUE(repeated.empty());
    EXPECT_EQ(in.openControllers(), 2u);

    // Leaves the left stick off centre, and the button press below leaves B held, so the removal
    // has state to undo.
    EXPECT_EQ(in.translate(axisEvent(id0, SDL_CONTROLLER_AXIS_LEFTX, 20000)).size(), 1u);
    EXPECT_TRUE(in.translate(axisEvent(id1, SDL_CONTROLLER_AXIS_LEFTX, -20000)).empty());
    SDL_Event b;
    std::memset(&b, 0, sizeof b);
    b.type = SDL_CONTROLLERBUTTONDOWN;
    b.cbutton.which = id0;
    b.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    ASSERT_EQ(in.translate(b).size(), 1u);

    log::setQuiet(true);
    auto gone = in.translate(deviceEvent(SDL_CONTROLLERDEVICEREMOVED, id0));
    log::setQuiet(false);
    // One device event, six axis events and one button release make 8. All six axes are centred,
    // though only one was moved, but only the button that was held is released.
    ASSERT_EQ(gone.size(), 8u);
    EXPECT_EQ(gone[0].type, T::GamepadDevice);
    EXPECT_FALSE(gone[0].pressed);
    for (int i = 1; i < 7; ++i) {
      EXPECT_EQ(gone[i].type, T::GamepadAxis);
      EXPECT_EQ(gone[i].axisValue, 0.0);
    }
    EXPECT_EQ(gone[7].type, T::GamepadButton);
    EXPECT_EQ(gone[7].button, SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(gone[7].pressed);
    // The other pad takes over as device 0.
    EXPECT_EQ(in.openControllers(), 1u);
    // The same event from this pad gave nothing while the first pad was connected.
    EXPECT_EQ(in.translate(axisEvent(id1, SDL_CONTROLLER_AXIS_LEFTX, -20000)).size(), 1u);
    // Stays quiet while the SdlInput is destroyed at the end of this scope; the flag is cleared
    // just after.
    log::setQuiet(true);
  }
  log::setQuiet(false);
  SDL_JoystickDetachVirtual(second);
  SDL_JoystickDetachVirtual(first);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST(SdlInput, WheelResizeAndQuit) {
  SdlInput in;
  SDL_Event w;
  std::memset(&w, 0, sizeof w);
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = 1;
  w.wheel.preciseY = 1.0f;
  // Flipped direction means the reported sign is reversed, so a y of 1 must come out as -1.0.
  w.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  w.wheel.mouseX = 30;
  w.wheel.mouseY = 40;
  auto wheel = in.translate(w);
  ASSERT_EQ(types(wheel), std::vector<T>{T::MouseWheel});
  EXPECT_DOUBLE_EQ(wheel[0].wheel, -1.0);
  EXPECT_EQ(wheel[0].position, Vec2(30, 40));

  SDL_Event r;
  std::memset(&r, 0, sizeof r);
  // data1 is the width and data2 the height. The translator takes its scaling size from this
  // event, so a finger at 1.0, 1.0 lands on 720, 1280 without a setWindowSize call.
  r.type = SDL_WINDOWEVENT;
  r.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  r.window.data1 = 720;
  r.window.data2 = 1280;
  auto resize = in.translate(r);
  ASSERT_EQ(types(resize), std::vector<T>{T::Resize});
  EXPECT_EQ(resize[0].position, Vec2(720, 1280));
  // Touch positions follow the new size.
  EXPECT_EQ(in.translate(finger(SDL_FINGERDOWN, 1, 1.0f, 1.0f))[0].position, Vec2(720, 1280));

  SDL_Event q;
  std::memset(&q, 0, sizeof q);
  q.type = SDL_QUIT;
  EXPECT_EQ(types(in.translate(q)), std::vector<T>{T::Quit});
}

}  // namespace
}  // namespace engine
