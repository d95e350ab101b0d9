// One level driven through each control scheme's own input (written by tools/autopilot
// --scheme): pedal touches and steering fingers, the on-screen wheel, its steer buttons, a
// gamepad. Each script parks the rig under its scheme, chosen through the save record.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/input_script.h"
#include "level_run.h"

namespace {

constexpr const char* PACK = "NORMAL CAMPAIGN DIFFICULTY";
constexpr int LEVEL = 2;
constexpr long MAX_FRAMES = 60L * 300;

struct SchemeCase {
  const char* name;         // the folder under tests/solutions/schemes
  const char* controlsMode; // the save record's scheme
  bool pedalsInGestures;
};

class SchemeSolution : public testing::TestWithParam<SchemeCase> {};

}  // namespace

TEST_P(SchemeSolution, ParksUnderItsScheme) {
  const SchemeCase& c = GetParam();
  const std::string file = std::string(VARNOCK_SCHEME_SOLUTIONS_DIR) + "/" + c.name + "/" + PACK + "/level" +
                           std::to_string(LEVEL) + ".jsonl";
  ASSERT_TRUE(std::filesystem::exists(file)) << "every scheme needs its proof: " << file;
  app::InputScript script = app::loadInputScript(file);
  ASSERT_TRUE(script.ok()) << script.error;
  const testing_support::RunOutcome o =
      testing_support::replayScript(PACK, LEVEL, script, MAX_FRAMES, c.controlsMode, c.pedalsInGestures);
  EXPECT_TRUE(o.bayParked && o.truckParked) << c.name << ": not parked after " << o.frames << " frames";
  EXPECT_EQ(o.lives, o.maxLives) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Schemes, SchemeSolution,
                         testing::Values(SchemeCase{"gestures", "gestures", true},
                                         SchemeCase{"gestures_nopedals", "gestures", false},
                                         SchemeCase{"buttons", "buttons", true},
                                         SchemeCase{"steer_buttons", "steer_buttons", true},
                                         SchemeCase{"gamepad", "gamepad", true}),
                         [](const testing::TestParamInfo<SchemeCase>& info) { return std::string(info.param.name); });
