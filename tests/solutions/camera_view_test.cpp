// The camera's two views in a level in play, in landscape and portrait: north up keeps the level
// still on the screen while the rig turns in it; turning with the truck keeps the truck's nose up
// the screen while the level turns round it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/camera2d.h"
#include "engine/input.h"
#include "game_harness.h"
#include "hud/gui.h"
#include "state/player_aids.h"
#include "vehicle/truck.h"
#include "windows/popup_window.h"

namespace {

using testing_support::GameHarness;

engine::InputEvent action(const std::string& name, bool pressed) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::Action;
  e.action = name;
  e.pressed = pressed;
  return e;
}

// The screen's turn against the level: the angle of the level's x axis on the screen.
double viewAngle(const engine::SceneTree& tree) {
  const engine::Camera2D* cam = engine::Camera2D::currentOf(&tree);
  if (!cam) return NAN;
  const engine::Affine v = cam->viewTransform();
  return std::atan2(v.b, v.a);
}

double wrap(double a) { return std::remainder(a, 2.0 * M_PI); }

struct ViewCase {
  const char* name;
  engine::Vec2 screen;
  const char* cameraView;
};

class CameraView : public testing::TestWithParam<ViewCase> {};

TEST_P(CameraView, FollowsTheChosenView) {
  const ViewCase c = GetParam();
  engine::Input::get().reset();
  GameHarness h(testing_support::shippedResources(), c.screen);
  h.global().set_save_var(state::CAMERA_KEY, c.cameraView, false);
  h.game().loadLevel("NORMAL CAMPAIGN DIFFICULTY", 0);
  h.step();
  // Past the level's information, then full lock and gas: the rig drives round in a circle.
  if (h.gui().popup->isOpen()) h.gui().popup->hideNow();
  h.game().startTimer();
  h.push(action("ui_up", true));
  h.push(action("ui_left", true));
  struct Sample {
    double truck, view;
  };
  std::vector<Sample> samples;
  for (int f = 0; f < 240; ++f) {
    h.step();
    vehicle::Truck* truck = h.gui().currentTruck();
    ASSERT_TRUE(truck);
    if (f % 20 == 19) samples.push_back({truck->globalTransform().rotation, viewAngle(h.tree())});
  }
  ASSERT_GE(samples.size(), 2u);
  const double turned = std::abs(wrap(samples.back().truck - samples.front().truck));
  ASSERT_GT(turned, 0.5) << "the truck turned";
  const bool north = std::string(c.cameraView) == "north";
  for (const Sample& s : samples) {
    if (north) {
      // The level's axes stay the screen's: north up.
      EXPECT_NEAR(wrap(s.view), 0.0, 1e-6);
    } else {
      // The truck's heading on the screen stays where it started: the view turns with it.
      EXPECT_NEAR(wrap(s.truck + s.view - (samples.front().truck + samples.front().view)), 0.0, 1e-3);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Views, CameraView,
                         testing::Values(ViewCase{"NorthUpLandscape", {1280, 720}, "north"},
                                         ViewCase{"NorthUpPortrait", {720, 1280}, "north"},
                                         ViewCase{"TurnLandscape", {1280, 720}, "turn"},
                                         ViewCase{"TurnPortrait", {720, 1280}, "turn"}),
                         [](const testing::TestParamInfo<ViewCase>& i) { return std::string(i.param.name); });

}  // namespace
