// The truck's frame update and crash rule on a live rig, without an interface.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "controls/tap_area.h"
#include "controls/truck_camera.h"
#include "engine/log.h"
#include "rig_fixture.h"
#include "state/global.h"

namespace vehicle::testing {
namespace {

// Adds the global state and a log capture to the rig fixture. SetUp does not spawn a rig, so a
// test can choose its own lives; each test that needs a truck calls spawn() first.
class TruckModel : public RigTest {
 protected:
  state::Global global;
  std::vector<std::string> logged;
  int sink = 0;

  void SetUp() override {
    RigTest::SetUp();
    // The sink holds a pointer to this fixture, so TearDown has to remove it before the fixture is
    // destroyed.
    sink = engine::log::addSink([this](const std::string& l) { logged.push_back(l); });
  }
  void TearDown() override { engine::log::removeSink(sink); }

  bool loggedLine(const std::string& line) const {
    for (const auto& l : logged)
      if (l == line) return true;
    return false;
  }

  // An obstacle node under a parent, optionally exempt from penalties.
  engine::Node* obstacle(const std::string& name, bool exempt = false) {
    // The group goes on the holder and the child is returned, so an exempt obstacle is recognised
    // through its parent and is not in the group itself.
    auto* holder = level->make<engine::Node2D>(name + "Holder");
    if (exempt) holder->addToGroup(NO_IMPACT_PENALTY_GROUP);
    return holder->make<engine::Node2D>(name);
  }
};

TEST_F(TruckModel, GasFromRestReachesFullThrustInAboutSeventyFrames) {
  spawn();
  truck()._up = true;
  // n counts frames until thrust reaches the maximum; the cap of 200 keeps a truck that never gets
  // there from hanging the test.
  int n = 0;
  while (truck().thrust < Truck::MAX_THRUST_FORWARD && n < 200) frames(1), ++n;
  EXPECT_GE(n, 66);
  EXPECT_LE(n, 72);
  EXPECT_EQ(global.last_vertical_action_type, state::InputSource::Keyboard);
}

TEST_F(TruckModel, BrakeAgainstForwardThrustCountsDouble) {
  spawn();
  truck()._up = true;
  // Longer than the 72 frames full thrust may take, so braking starts from the maximum.
  frames(90);
  truck()._up = false;
  truck()._down = true;
  double before = truck().thrust;
  frames(1);
  // 6 per frame off, give or take the slider term of 0.075 and a frame factor near 1.
  EXPECT_NEAR(before - truck().thrust, 6.0, 0.2);
  while (truck().thrust > 0.0) frames(1);
  // Thrust is now at or below zero, so the same key no longer brakes but builds reverse thrust, at
  // half the rate.
  before = truck().thrust;
  frames(1);
  EXPECT_NEAR(before - truck().thrust, 3.0, 0.2);
  frames(120);
  // An exact comparison works because thrust is clamped at the limit; 120 frames at about 3 each
  // are enough to reach it.
  EXPECT_EQ(truck().thrust, -Truck::MAX_THRUST_BACKWARD);
}

TEST_F(TruckModel, PedalSchemesCoastThrustAway) {
  spawn();
  for (const char* mode : {"buttons", "steer_buttons"}) {
    SCOPED_TRACE(mode);
    truck().controlsMode = mode;
    truck().thrust = 120.0;
    frames(1);
    // The frame factor is read after the frame, since the update changes it. With f near 1, 120
    // first drops to 117, then times 0.996 to 116.532, and the two 0.99 factors for speeds under
    // 150 and under 50 leave about 114.21.
    const double f = truck().deltaFactor;
    const double v = truck().linearVelocity().length();
    // Keys released pull it 3f towards 0, then the coasting factors, 0.99 twice at a crawl.
    double expected = (120.0 - 3.0 * f) * (1.0 - 0.004 / f);
    if (v < 150.0) expected *= 0.99;
    if (v < 50.0) expected *= 0.99;
    EXPECT_NEAR(truck().thrust, expected, 1e-9);
    EXPECT_LT(v, 50.0);
    // Clears the thrust and lets the rig slow down, so the second scheme also starts below 50
    // px/s.
    truck().thrust = 0.0;
    frames(30);
  }
}

TEST_F(TruckModel, GestureReverseWhileRollingForwardBrakes) {
  spawn();
  global.last_vertical_action_type = state::InputSource::Screen;
  truck().on_dragging_input(controls::VER, {0.0, -1.0});
  frames(40);
  // A full upward drag adds 3 per frame and the slider term 0.075, so 40 frames give about 123.
  EXPECT_NEAR(truck().thrust, 40 * 3.0 + 40 * 0.075, 1.0);
  truck().on_dragging_input(controls::VER, {0.0, 1.0});
  const double before = truck().thrust;
  frames(1);
  const double f = truck().deltaFactor;
  // The order matters at this tolerance: take off 3, apply the 4 % handbrake loss, then subtract
  // the slider term. From 123 with f = 1 that is 120 * 0.96 - 0.075 = 115.125.
  EXPECT_NEAR(truck().thrust, (before - 3.0) * (1.0 - 0.04 * f) - 0.075, 1e-6);
  EXPECT_TRUE(truck().handbrake);
  while (truck().thrust > 0.0) frames(1);
  // The loop stops on the frame that brings thrust to zero; the handbrake is checked after one
  // further update has seen that value.
  frames(1);
  EXPECT_FALSE(truck().handbrake);
}

TEST_F(TruckModel, DoubleTapAtRestSetsTheHandbrakeLatch) {
  spawn();
  // A drag still in progress has its vertical part cleared by the double tap, so the old gesture
  // cannot go on asking for thrust.
  truck().currentDrag = {0.2, 0.7};
  truck().on_double_tap();
  EXPECT_TRUE(truck()._handbrake);
  EXPECT_EQ(truck().currentDrag.y, 0.0);
}

TEST_F(TruckModel, CrashMemoryIgnoresTheSameObstacleForTwoAndAHalfSeconds) {
  spawn();
  engine::Node* post = obstacle("post");
  // Calls the contact handler directly, so the outcome depends on the crash rule and not on a
  // physics contact.
  truck()._on_truck_body_entered(post);
  EXPECT_EQ(truck().numLifes, 4);
  EXPECT_FALSE(truck().camera->shakeFinished);
  logged.clear();
  truck()._on_truck_body_entered(post);
  EXPECT_TRUE(loggedLine("Double crash, ignoring"));
  EXPECT_EQ(truck().numLifes, 4);
  // 148 frames are 2.47 s, still inside the 2.5 s memory; four more make 2.53 s. The ignored hit
  // in between must not renew the memory, or the next one would be ignored too.
  frames(148);
  truck()._on_truck_body_entered(post);
  EXPECT_EQ(truck().numLifes, 4);
  frames(4);
  truck()._on_truck_body_entered(post);
  EXPECT_EQ(truck().numLifes, 3);
  // Another obstacle is not covered by the first one's memory.
  truck()._on_truck_body_entered(obstacle("cone"));
  EXPECT_EQ(truck().numLifes, 2);
  // The truck itself never counts.
  truck()._on_truck_body_entered(&truck());
  EXPECT_EQ(truck().numLifes, 2);
}

TEST_F(TruckModel, ExemptObstacleShakesButCostsNothing) {
  spawn();
  engine::Node* kerb = obstacle("kerb", true);
  truck()._on_truck_body_entered(kerb);
  EXPECT_EQ(truck().numLifes, 5);
  EXPECT_FALSE(truck().camera->shakeFinished);
  // An exempt obstacle is remembered like any other, and exactly once, although it costs no life.
  EXPECT_EQ(std::count_if(truck().ignoreCrushForSomeTime.begin(), truck().ignoreCrushForSomeTime.end(),
                          [&](const Truck::CrashMemory& m) { return m.node.get() == kerb; }),
            1);
}

TEST_F(TruckModel, SingleLifeFailsOnTheFirstPenalisedCrash) {
  // The last argument sets maxImpacts to 1, so the first penalised crash takes the last life.
  spawn(53, "c", {1000, 1000}, 0.0, 1, 1);
  EXPECT_EQ(truck().numLifes, 1);
  truck()._up = true;
  // Gas and a drag are applied first, so that finding both at zero after the crash proves they
  // were reset.
  frames(30);
  truck().currentDrag = {0.5, -1.0};
  truck()._on_truck_body_entered(obstacle("exempt", true));
  EXPECT_EQ(truck().numLifes, 1);
  truck()._on_truck_body_entered(obstacle("wall"));
  EXPECT_EQ(truck().numLifes, 0);
  EXPECT_EQ(truck().thrust, 0.0);
  EXPECT_EQ(truck().currentDrag, engine::Vec2{});
  // A different obstacle, so crash memory cannot be what keeps the count from falling below zero.
  truck()._on_truck_body_entered(obstacle("second"));
  EXPECT_EQ(truck().numLifes, 0);
}

TEST_F(TruckModel, KerbAndRearWheelsHalveTheVelocity) {
  spawn();
  truck()._up = true;
  frames(120);
  const double v = truck().linearVelocity().length();
  engine::Node* kerb = obstacle("kerb", true);
  truck().hit_curb(kerb);
  // The halving is applied on each call, apart from the crash memory: v / 2 after the first, v / 4
  // after the second.
  EXPECT_NEAR(truck().linearVelocity().length(), v / 2.0, 1e-3);
  // Remembered already: the velocity still halves.
  truck().hit_curb(kerb);
  EXPECT_NEAR(truck().linearVelocity().length(), v / 4.0, 1e-3);
}

TEST_F(TruckModel, FrameFactorAtThirtyFramesPerSecond) {
  spawn();
  double f = truck().deltaFactor;
  for (int i = 0; i < 5; ++i) {
    frames(1, 1.0 / 30.0);
    // The factor closes a tenth of the gap to dt / 0.0166666 each frame. From 1.0 at 30 fps it
    // goes to about 1.1, then 1.19, and nears 2 over the following hundred frames.
    const double expected = f + (1.0 / 30.0 / 0.0166666 - f) * 0.1;
    EXPECT_NEAR(truck().deltaFactor, expected, 1e-12);
    f = truck().deltaFactor;
  }
  frames(100, 1.0 / 30.0);
  EXPECT_NEAR(truck().deltaFactor, 2.0, 1e-3);
}

TEST_F(TruckModel, SpeedOfASidewaysSlide) {
  // At rotation 0 the truck faces +x and its right is +y, so a slide to the right counts as
  // positive and one to the left as negative. Motion straight ahead gives its plain speed.
  EXPECT_DOUBLE_EQ(Truck::speedMeasure({0, 40}, 0.0), 40.0);
  EXPECT_DOUBLE_EQ(Truck::speedMeasure({0, -40}, 0.0), -40.0);
  // Heading south (+y), the truck's right is -x.
  EXPECT_NEAR(Truck::speedMeasure({-40, 0}, engine::PI / 2.0), 40.0, 1e-12);
  EXPECT_NEAR(Truck::speedMeasure({0, 25}, engine::PI / 2.0), 25.0, 1e-12);
}

TEST_F(TruckModel, SteeringReturnOnlyWhenSaved) {
  spawn();
  truck().controlsMode = "buttons";
  truck().wheelsDir = 0.4;
  // The saved option has not been set yet, so the wheels must stay exactly where they were put.
  frames(10);
  EXPECT_DOUBLE_EQ(truck().wheelsDir, 0.4);
  global.set_save_var("steeringReturn", true, false);
  truck().wheelsDir = 0.5;
  frames(15);
  // 0.928 per second whatever the truck's own lock.
  EXPECT_NEAR(truck().wheelsDir, 0.5 - 0.928 * 15.0 / 60.0, 1e-6);
  // At 15 frames the angle is 0.5 - 0.232 = 0.268, which needs about 18 more. The rest show that
  // it stops at exactly zero and does not swing past.
  frames(60);
  EXPECT_EQ(truck().wheelsDir, 0.0);
}

TEST_F(TruckModel, LockedTruckHoldsTheHandbrake) {
  spawn();
  truck()._up = true;
  frames(60);
  // _up stays set as the raw key, while up is what the frame acts on; the lock overrides the
  // second without clearing the first.
  truck().goalLocked = true;
  frames(1);
  EXPECT_FALSE(truck().up);
  EXPECT_TRUE(truck().handbrake);
  const double t0 = truck().thrust;
  frames(30);
  EXPECT_LT(truck().thrust, t0 * 0.4);
}

TEST_F(TruckModel, TouchSlotsHoldAndReleaseThePedals) {
  spawn();
  using controls::Button;
  using controls::Press;
  auto touch = [](Button b, bool pressed, int finger) { return controls::ButtonEvent{b, Press::Touch, pressed, finger}; };
  truck().onButton(touch(Button::Gas, true, 3));
  EXPECT_TRUE(truck()._up);
  // The finger's slot records which pedal it holds, so a later release can be matched by finger,
  // even when it arrives as GuiInput and not from the pedal itself.
  EXPECT_EQ(truck().buttonsTouchIndexes[3], BTN_UP);
  truck().onButton({Button::Gas, Press::Mouse, false, -1});
  EXPECT_TRUE(truck()._up) << "mouse buttons are ignored";
  truck().onButton(touch(Button::GuiInput, false, 4));
  EXPECT_TRUE(truck()._up) << "another finger lifted";
  truck().onButton(touch(Button::GuiInput, false, 3));
  EXPECT_FALSE(truck()._up);
  EXPECT_EQ(truck().buttonsTouchIndexes[3], BTN_NONE);
  // Value events carry finger -1 and set the pedal directly, without a touch slot.
  truck().onButton({Button::Brake, Press::Value, true, -1});
  EXPECT_TRUE(truck()._down);
  truck().onButton({Button::Brake, Press::Value, false, -1});
  EXPECT_FALSE(truck()._down);
}

TEST_F(TruckModel, ControlsGivenBeforeAFrameAreTakenInThatFrame) {
  spawn();
  controls::TruckControls c;
  c.up = true;
  // Held keys and button events travel together but last differently: up persists from frame to
  // frame, while the event list is emptied once it has been applied.
  c.buttons.push_back({controls::Button::Handbrake, controls::Press::Value, true, -1});
  truck().feedControls(c);
  frames(1);
  EXPECT_TRUE(truck().up);
  EXPECT_TRUE(truck()._handbrake) << "the event reached the latch";
  EXPECT_TRUE(truck().controls.buttons.empty()) << "events are taken once";
  frames(1);
  EXPECT_TRUE(truck().up) << "a held key stays held until a newer value says otherwise";
  // Releasing a key takes a fresh set of controls with up false; merely feeding nothing keeps it
  // held.
  c = {};
  truck().feedControls(c);
  frames(1);
  EXPECT_FALSE(truck().up);
}

}  // namespace
}  // namespace vehicle::testing
