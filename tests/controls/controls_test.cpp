// The control schemes through the whole interface: which surfaces each scheme shows, how fingers
// become gestures, and what reaches the truck.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "controls/button_controls.h"
#include "controls/slider.h"
#include "controls/tap_area.h"
#include "controls/truck_camera.h"
#include "controls/wheel_controls.h"
#include "engine/input.h"
#include "engine/interface_layer.h"
#include "game_harness.h"
#include "input_events.h"
#include "vehicle/truck.h"
#include "windows/popup_window.h"

using testing_support::GameHarness;

namespace {

constexpr const char* STRAIGHT = "CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER";

// Fields left out keep their defaults, so {"buttons"} means unflipped with pedals. The last two
// matter by position: {"gestures", false, false} is the gesture scheme without pedals.
struct Scheme {
  const char* mode;
  bool flip = false;
  bool pedalsInGestures = true;
};

// The game with a level in play (information dismissed) under a chosen scheme.
struct Controls : GameHarness {
  explicit Controls(Scheme s = {"gestures"}, engine::Vec2 screen = {1280, 720}) : GameHarness(testing_support::shippedResources(), screen) {
    // Input is reached through one shared accessor, so keys or fingers a former test left down
    // must be cleared before this one starts.
    engine::Input::get().reset();
    choose(s);
    loadLevel(STRAIGHT, 0);
    seconds(0.6);
    // The popup is clicked away only if it is up, so a level that opens without one does not fail
    // here.
    if (gui().popup->shown()) gui().popup->okButton()->click();
    // The information window fades out before the screen is free.
    seconds(0.5);
  }
  // The settings are only stored until updateControls() applies them, so that call comes last. It
  // also works with a level in play, which lets a test switch schemes midway.
  void choose(Scheme s) {
    global().set_save_var("controlsMode", s.mode, false);
    global().set_save_var("flip_buttons", s.flip, false);
    global().set_save_var("gestures_btns", s.pedalsInGestures, false);
    gui().updateControls();
  }
  controls::TapArea& area() { return *gui().tapArea; }
  // A point of a control on the screen, in pixels; `at` is a fraction of its rectangle.
  engine::Vec2 pixel(const engine::Control* c, engine::Vec2 at = {0.5, 0.5}) {
    auto* layer = static_cast<engine::InterfaceLayer*>(tree().nodesInGroup(engine::InterfaceLayer::GROUP).front());
    const engine::Rect r = c->globalRect();
    // globalRect() is in interface units while touches are in pixels, hence the scale. {0.5, 0.5}
    // gives the centre and {1.0, 0.5} the middle of the right edge.
    return (r.position + engine::Vec2{r.size.x * at.x, r.size.y * at.y}) * layer->unitScale();
  }
  // Fractions of the whole screen: on 1280 by 720, (0.5, 0.4) is the pixel (640, 288).
  engine::Vec2 screenAt(double fx, double fy) { return {tree().screenSize().x * fx, tree().screenSize().y * fy}; }
  // The tests step the game after pushing events and before reading the result; events pushed
  // without a step between them land in the same frame.
  void touch(int finger, engine::Vec2 at, bool down) { push(testing_support::events::touch(finger, at, down)); }
  void drag(int finger, engine::Vec2 to, engine::Vec2 by) { push(testing_support::events::drag(finger, to, by)); }
};

}  // namespace

TEST(ControlSchemes, EachSchemeShowsItsSurfaces) {
  struct Case {
    Scheme scheme;
    double areaBottom;
    bool pedals, wheelDrawn, steerButtons, steeringSlider, gasSlider;
  };
  // An areaBottom of 0.75 ends the gesture area three quarters of the way down the screen; 1.0
  // takes it to the bottom edge.
  const Case cases[] = {
      {{"gestures", false, true}, 1.0, true, false, false, true, false},
      {{"gestures", false, false}, 1.0, false, false, false, true, true},
      {{"buttons"}, 0.75, true, true, false, false, false},
      {{"steer_buttons"}, 0.75, true, false, true, false, false},
      {{"gamepad"}, 1.0, false, false, false, true, true},
  };
  for (const Case& c : cases) {
    Controls h(c.scheme);
    const std::string name = std::string(c.scheme.mode) + (c.scheme.pedalsInGestures ? "" : " without pedals");
    hud::GUI& g = h.gui();
    EXPECT_EQ(h.area().anchorBottom(), c.areaBottom) << name;
    EXPECT_EQ(g.buttonControls->isVisibleInTree(), c.pedals) << name;
    // The steering buttons belong to wheelControls too, so its being visible does not tell which
    // of the two is shown; the mode has to be checked as well.
    EXPECT_EQ(g.wheelControls->isVisibleInTree() && g.wheelControls->controlsMode == "buttons", c.wheelDrawn) << name;
    EXPECT_EQ(g.wheelControls->leftButton->isVisibleInTree(), c.steerButtons) << name;
    EXPECT_EQ(g.steeringSlider->isVisibleInTree(), c.steeringSlider) << name;
    EXPECT_EQ(g.gasSlider->isVisibleInTree(), c.gasSlider) << name;
    ASSERT_NE(g.currentTruck(), nullptr);
    EXPECT_EQ(g.currentTruck()->controlsMode, c.scheme.mode) << name;
  }
}

TEST(ControlSchemes, FlippingPutsThePedalsLeftAndTheWheelRight) {
  for (bool flip : {false, true}) {
    Controls h({"buttons", flip});
    const double pedalX = h.pixel(h.gui().buttonControls->gasButton).x;
    const double wheelX = h.pixel(h.gui().wheelControls).x;
    // Both points are centres, so the test compares sides and not exact places: unflipped, the
    // pedals must not be left of the wheel.
    EXPECT_EQ(pedalX < wheelX, flip) << "flip " << flip;
  }
}

// Chosen first, as in the table above, the gamepad scheme has an area down to 1.0. Chosen after
// "buttons" it keeps 0.75, so the result depends on the order of the choices.
TEST(ControlSchemes, GamepadKeepsTheGestureAreaOfTheSchemeBefore) {
  Controls h({"buttons"});
  h.choose({"gamepad"});
  EXPECT_EQ(h.area().anchorBottom(), 0.75);
}

TEST(Gestures, TheFirstFingerSteersWithPedalsAndDrivesWithout) {
  for (bool pedals : {true, false}) {
    Controls h({"gestures", false, pedals});
    const engine::Vec2 high = h.screenAt(0.5, 0.3);
    h.touch(0, high, true);
    h.step();
    // Just under 0.01 of the area's width picks no axis; a step more does.
    const double w = h.tree().screenSize().x;
    // On a screen 1280 wide this is 12.16 pixels, short of the 12.8 that 0.01 stands for. The next
    // drag ends 25.6 pixels from the touch.
    h.drag(0, high + engine::Vec2{w * 0.0095, 0}, {w * 0.0095, 0});
    h.step();
    EXPECT_EQ(h.area().currentDraggingMode, controls::NONE);
    h.drag(0, high + engine::Vec2{w * 0.02, 0}, {w * 0.01, 0});
    h.step();
    // Both runs drag sideways, yet without pedals the finger gets the vertical axis: the scheme
    // picks the axis here, not the direction of the drag.
    EXPECT_EQ(h.area().currentDraggingMode, pedals ? controls::HOR : controls::VER) << "pedals " << pedals;
    EXPECT_EQ(pedals ? h.global().last_horizontal_action_type : h.global().last_vertical_action_type,
              state::InputSource::Screen);
  }
}

TEST(Gestures, SteeringByDragReachesTheTruck) {
  Controls h({"gestures"});
  const engine::Vec2 at = h.screenAt(0.5, 0.4);
  h.touch(0, at, true);
  h.step();
  engine::Vec2 p = at;
  for (int i = 0; i < 20; ++i) {
    // Twenty drags of 12 pixels carry the finger 240 to the right, with a step after each so that
    // the truck's wheels have frames in which to follow.
    p += {12, 0};
    h.drag(0, p, {12, 0});
    h.step();
  }
  EXPECT_GT(h.gui().steeringSlider->getPercent(), 0.3);
  EXPECT_GT(h.gui().currentTruck()->wheelsDir, 0.1) << "the wheels follow the finger";
  h.touch(0, p, false);
  h.step();
  EXPECT_EQ(h.area().currentMode, controls::TapArea::MODE_NONE);
}

// The area is called directly here, without events, so each call takes effect at once and no step
// is needed between them.
TEST(Gestures, TheGasLockStopsTheGasAtZeroUntilTheNextTouch) {
  Controls h({"gestures", false, false});
  controls::TapArea& a = h.area();
  const engine::Vec2 at = h.screenAt(0.6, 0.4);
  a.fingerPressed(0, at);
  a.fingerDragged(0, at + engine::Vec2{0, -30}, {0, -30});  // picks the gas axis
  ASSERT_EQ(a.currentDraggingMode, controls::VER);
  // The slider follows the movement in the last argument, not the position: this point lies below
  // the one before, yet the 60 pixels upward push the gas forward, which is negative on the
  // slider.
  a.fingerDragged(0, at, {0, -60});
  EXPECT_LT(h.gui().gasSlider->getPercent(), -0.1) << "forward past 0.1";
  // 200 pixels down is far more than the 60 that went up and would run on into reverse; the lock
  // holds the slider at exactly 0.
  a.fingerDragged(0, at, {0, 200});
  EXPECT_EQ(h.gui().gasSlider->getPercent(), 0.0) << "back through the centre stops at 0";
  a.fingerReleased(0);
  // Only the release and this new press lift the lock. The first drag after it picks the axis
  // again and the second moves the gas past 0.1.
  a.fingerPressed(0, at);
  a.fingerDragged(0, at + engine::Vec2{0, 30}, {0, 30});
  a.fingerDragged(0, at, {0, 60});
  EXPECT_GT(h.gui().gasSlider->getPercent(), 0.1) << "a new touch may reverse";
}

TEST(Gestures, APedalTapStartsNoGestureAndTakesTheNextFingerToo) {
  Controls h({"gestures"});
  vehicle::Truck* truck = h.gui().currentTruck();
  const engine::Vec2 gas = h.pixel(h.gui().buttonControls->gasButton);
  h.touch(0, gas, true);
  h.touch(1, h.screenAt(0.5, 0.3), true);
  // Both touches are handled in this one step, which is what makes the second finger count as a
  // button touch.
  h.step();
  EXPECT_EQ(h.area().currentMode, controls::TapArea::MODE_NONE);
  EXPECT_TRUE(h.area().secondIsButton) << "a finger in the frame of the button press is a button touch";
  EXPECT_TRUE(truck->_up) << "the gas pedal holds the gas";
  h.touch(1, h.screenAt(0.5, 0.3), false);
  h.touch(0, gas, false);
  h.step();
  EXPECT_FALSE(truck->_up);
  // Later, a finger beside the held pedal leads and steers.
  h.step(3);
  h.touch(0, gas, true);
  // These steps put the pedal press and the next touch in different frames, so the finger is not
  // taken for a button touch as it was above.
  h.step(3);
  const engine::Vec2 low = h.screenAt(0.4, 0.9);
  // No drag follows: beside a held pedal the touch alone picks the horizontal axis, whereas a lone
  // finger must first move.
  h.touch(1, low, true);
  h.step();
  EXPECT_EQ(h.area().currentMode, controls::TapArea::FINGER);
  EXPECT_EQ(h.area().currentDraggingMode, controls::HOR);
}

TEST(Gestures, DoubleTapsWithinHalfASecond) {
  Controls h({"gestures"});
  int taps = 0;
  h.area().doubleTap.connect([&] { ++taps; });
  const engine::Vec2 at = h.screenAt(0.5, 0.4);
  for (auto [gap, expected] : {std::pair{0.4, 1}, std::pair{0.6, 0}}) {
    taps = 0;
    // A second of rest keeps the last tap of the round before from pairing with the first tap of
    // this one.
    h.seconds(1);
    h.touch(0, at, true);
    h.step();
    h.touch(0, at, false);
    h.seconds(gap);
    h.touch(0, at, true);
    h.step();
    h.touch(0, at, false);
    h.step();
    EXPECT_EQ(taps, expected) << gap << " s apart";
  }
}

TEST(Gestures, PinchZoomsWithinTheCamerasLimitsWhileTheTruckStands) {
  Controls h({"gestures"});
  controls::TruckCamera* cam = h.gui().currentTruck()->camera.get();
  ASSERT_NE(cam, nullptr);
  controls::TapArea& a = h.area();
  a.fingerPressed(0, h.screenAt(0.45, 0.5));
  a.fingerPressed(1, h.screenAt(0.55, 0.5));
  ASSERT_EQ(a.currentMode, controls::TapArea::PINCH);
  // Far apart, then far together: the zoom stops at each limit.
  for (int i = 0; i < 30; ++i) a.fingerDragged(1, h.screenAt(0.55 + 0.015 * i, 0.5), {10, 0});
  // Finger 0 stays at 0.45 of the width while finger 1 goes from 0.55 to 0.985, so the gap grows
  // from 0.1 to 0.535. A smaller zoomFactor is a closer view.
  EXPECT_GE(cam->zoomFactor, cam->MIN_ZOOM);
  EXPECT_LT(cam->zoomFactor, 1.0) << "fingers apart bring the view closer";
  for (int i = 0; i < 60; ++i) a.fingerDragged(1, h.screenAt(0.99 - 0.016 * i, 0.5), {-10, 0});
  EXPECT_LE(cam->zoomFactor, cam->MAX_ZOOM);
}

TEST(Wheel, AFingerTurningTheWheelSteersTheTruck) {
  Controls h({"buttons"});
  controls::WheelControls& w = *h.gui().wheelControls;
  const engine::Vec2 c = h.pixel(&w);
  // Half the wheel's width in pixels, taken from the middle of its right edge. The finger moves at
  // 0.8 of it, inside the rim.
  const double r = h.pixel(&w, {1.0, 0.5}).x - c.x;
  // Grip the top of the wheel and turn it a quarter clockwise.
  engine::Vec2 p = c + engine::Vec2{0, -r * 0.8};
  h.touch(1, p, true);
  h.step();
  for (int i = 1; i <= 10; ++i) {
    // With y pointing down, -PI/2 is the top and growing angles run clockwise: step 5 is at -PI/4
    // and step 10 at 0, the right side.
    const double a = -engine::PI / 2 + engine::PI / 2 * i / 10.0;
    const engine::Vec2 q = c + engine::Vec2::fromAngle(a) * (r * 0.8);
    h.drag(1, q, q - p);
    p = q;
    h.step();
  }
  EXPECT_TRUE(w.is_steering);
  EXPECT_GT(h.gui().currentTruck()->wheelsDir, 0.05) << "turning right steers right";
  h.touch(1, p, false);
  h.step();
  EXPECT_FALSE(w.is_steering);
}

TEST(Wheel, TheSteeringKeysTurnTheWheelInThePedalSchemes) {
  for (const char* scheme : {"buttons", "steer_buttons"}) {
    Controls h({scheme});
    // One press is enough: the action counts as held through the 20 steps until the release is
    // pushed.
    h.push(testing_support::events::action("ui_right", true));
    h.step(20);
    EXPECT_GT(h.gui().currentTruck()->wheelsDir, 0.2) << scheme;
    h.push(testing_support::events::action("ui_right", false));
    h.step(20);
    EXPECT_GT(h.gui().currentTruck()->wheelsDir, 0.2) << scheme << ": the wheel stays where it was turned";
  }
}

TEST(Gamepad, ATouchTakesTheSteeringUntilTheStickMovesAgainWhileTheTriggerKeepsTheGas) {
  Controls h({"gamepad"});
  auto axis = [&](int n, double v) { h.push(testing_support::events::padAxis(n, v)); };
  using state::InputSource;
  // The right trigger full, the stick centred: full forward, no steering.
  axis(7, 1.0);
  h.step(2);
  EXPECT_EQ(h.global().last_vertical_action_type, InputSource::Gamepad);
  EXPECT_NEAR(h.global().get_gamepad_custom(state::GAS), 1.0, 1e-9);
  // The sign is opposite to the gas slider's, where forward is negative.
  EXPECT_NEAR(h.gui().currentTruck()->currentDrag.y, 1.0, 1e-9) << "+1 is full forward in the truck's sense";
  // A finger in the bottom quarter steers.
  const engine::Vec2 at = h.screenAt(0.5, 0.9);
  // This finger is not lifted for the rest of the test, so the stick later takes the steering from
  // a finger still on the screen.
  h.touch(0, at, true);
  h.step();
  engine::Vec2 p = at;
  for (int i = 0; i < 10; ++i) {
    p += {15, 0};
    h.drag(0, p, {15, 0});
    h.step();
  }
  EXPECT_EQ(h.global().last_horizontal_action_type, InputSource::Screen);
  EXPECT_EQ(h.global().last_vertical_action_type, InputSource::Gamepad) << "the trigger keeps the gas";
  EXPECT_GT(h.gui().currentTruck()->currentDrag.x, 0.2);
  h.step(10);
  EXPECT_EQ(h.global().last_horizontal_action_type, InputSource::Screen) << "a centred stick takes nothing back";
  axis(0, -0.5);
  h.step(2);
  EXPECT_EQ(h.global().last_horizontal_action_type, InputSource::Gamepad);
  EXPECT_NEAR(h.gui().currentTruck()->currentDrag.x, -0.5, 1e-9) << "stick half left steers half left";
}
