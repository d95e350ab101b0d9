// Every shipped level has a committed input script (resources/Resources/solutions/<pack>/levelN.jsonl,
// written by tools/autopilot; the game ships them for "show me") that parks the rig with three stars and no impact. The scripts are replayed
// open-loop, frame for frame as `varnock --headless --level PACK N --input FILE` plays them. A
// level without a script fails here, so a new level comes with its proof.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/files.h"
#include "level_run.h"
#include "state/level_catalogue.h"

namespace fs = std::filesystem;
using testing_support::RunOutcome;

namespace {

struct ShippedLevel {
  std::string pack;
  int index = 0;
};

// Frames a replay may run: longer than any level's time limit allows for three stars.
constexpr long MAX_FRAMES = 60L * 700;

// Names the level in failure messages instead of dumping its bytes.
[[maybe_unused]] void PrintTo(const ShippedLevel& level, std::ostream* out) {
  *out << level.pack << "/level" << level.index;
}

std::vector<ShippedLevel> shippedLevels() {
  std::vector<ShippedLevel> out;
  const state::LevelCatalogue catalogue =
      state::loadLevelsList(fs::path(testing_support::shippedResources()) / "Resources" / "levels");
  for (const auto& [pack, files] : catalogue)
    for (size_t i = 0; i < files.size(); ++i) out.push_back({pack, static_cast<int>(i)});
  return out;
}

std::string scriptFile(const ShippedLevel& level) {
  return std::string(VARNOCK_SOLUTIONS_DIR) + "/" + level.pack + "/level" + std::to_string(level.index) + ".jsonl";
}

std::string testName(const testing::TestParamInfo<ShippedLevel>& info) {
  std::string name = info.param.pack + "_level" + std::to_string(info.param.index);
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

class Solution : public testing::TestWithParam<ShippedLevel> {};

}  // namespace

TEST_P(Solution, ParksWithThreeStarsAndNoImpact) {
  const ShippedLevel& level = GetParam();
  const std::string file = scriptFile(level);
  ASSERT_TRUE(fs::exists(file)) << "no solution for " << level.pack << " level" << level.index
                                << ": run build/tools/autopilot \"" << level.pack << "/level" << level.index
                                << "\" (see docs/levels.md)";
  const app::InputScript script = app::loadInputScript(file);
  ASSERT_TRUE(script.ok()) << script.error;

  const RunOutcome o = testing_support::replayScript(level.pack, level.index, script, MAX_FRAMES);
  ASSERT_TRUE(o.bayParked) << "the bay never reported a park in " << o.frames << " frames";
  EXPECT_TRUE(o.truckParked);
  EXPECT_EQ(o.lives, o.maxLives) << "a life was lost";
  EXPECT_LE(o.clock, o.maxTime);
  EXPECT_EQ(o.stars, 3) << o.comment;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, Solution, testing::ValuesIn(shippedLevels()), testName);

// A script left behind by a removed or renamed level would prove nothing.
TEST(Solutions, EveryScriptBelongsToAShippedLevel) {
  std::vector<std::string> expected;
  for (const ShippedLevel& level : shippedLevels()) expected.push_back(fs::path(scriptFile(level)).lexically_normal());
  // The per-scheme scripts under tests/solutions/schemes mirror the same layout, one folder per scheme.
  const fs::path schemes = fs::path(VARNOCK_SCHEME_SOLUTIONS_DIR);
  for (const char* root : {VARNOCK_SOLUTIONS_DIR, VARNOCK_SCHEME_SOLUTIONS_DIR}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file() || entry.path().extension() != ".jsonl") continue;
      fs::path file = entry.path().lexically_normal();
      const fs::path inSchemes = file.lexically_relative(schemes);
      if (!inSchemes.empty() && *inSchemes.begin() != "..")
        file = fs::path(VARNOCK_SOLUTIONS_DIR) / inSchemes.lexically_relative(*inSchemes.begin());
      const std::string path = file.lexically_normal();
      EXPECT_NE(std::find(expected.begin(), expected.end(), path), expected.end())
          << entry.path().string() << " solves no shipped level";
    }
  }
}
