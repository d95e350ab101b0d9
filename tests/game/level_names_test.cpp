// The level-name table: names by label key, a missing key shown as it is, a broken table naming
// nothing, and the shipped table naming every shipped level.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/files.h"
#include "game/level_label.h"
#include "game/level_names.h"
#include "game_harness.h"

namespace {

TEST(LevelNames, KeysInTheTableShowTheirNameAndOthersShowAsTheyAre) {
  std::string error;
  const auto t = game::LevelNames::parse(
      R"({"version": 1, "names": {"#VRKlevel_7": "Level 7", "#VRKCDL/ALLEY DOCK/53 FT/level1": "CDL · Alley dock · 53 ft · 1", "#VRK_Hard_level_1": 3}})",
      &error);
  // The entry whose value is 3 is dropped without an error, so one bad name does not cost the
  // whole table.
  EXPECT_EQ(error, "");
  EXPECT_EQ(t.nameFor("#VRKlevel_7"), "Level 7");
  EXPECT_EQ(t.nameFor("#VRKCDL/ALLEY DOCK/53 FT/level1"), "CDL · Alley dock · 53 ft · 1");
  EXPECT_EQ(t.nameFor("#VRKlevel_8"), "#VRKlevel_8");
  EXPECT_EQ(t.nameFor("#VRK_Hard_level_1"), "#VRK_Hard_level_1") << "a name that is not text is skipped";
  EXPECT_EQ(t.nameFor(""), "");
}

TEST(LevelNames, ABrokenTableNamesNothingAndSaysWhy) {
  // The third and fourth texts hold well-formed names but have no version or version 2, and are
  // refused for that alone.
  const char* texts[] = {"", "[1, 2]", R"({"names": {"a": "b"}})", R"({"version": 2, "names": {"a": "b"}})",
                         R"({"version": 1, "names": ["a"]})", "{\"version\": 1, \"names\": {\"a\""};
  for (const char* text : texts) {
    std::string error;
    const auto t = game::LevelNames::parse(text, &error);
    EXPECT_NE(error, "") << text;
    EXPECT_EQ(t.size(), 0u) << text;
    // Would give "b" if an entry of a refused table had been kept.
    EXPECT_EQ(t.nameFor("a"), "a");
  }
}

TEST(LevelNames, TheShippedTableNamesEveryShippedLevel) {
  const std::string root = testing_support::shippedResources();
  const std::string before = engine::files::resourceRoot();
  // The resource root is global, so it is set before the shipped table is asked for and put back
  // at the end.
  engine::files::setResourceRoot(root);
  const game::LevelNames& names = game::LevelNames::shipped();
  const std::filesystem::path levels = std::filesystem::path(root) / "Resources/levels";
  int checked = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(levels)) {
    const std::string file = e.path().filename().string();
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix "level".
    if (!e.is_regular_file() || file.rfind("level", 0) != 0 || e.path().extension() != ".tmj") continue;
    // Skips the five letters of "level"; stoi then stops at the dot, so level12.tmj gives 12.
    const int index = std::stoi(file.substr(5));
    // The generic form uses forward slashes on every platform, as pack names such as CDL
    // LEVELS/ALLEY DOCK do.
    const std::string pack = std::filesystem::relative(e.path().parent_path(), levels).generic_string();
    const std::string key = game::levelLabel(game::levelTargetPath(pack, index), index, "");
    // A key without a name comes back as itself, so equality means that the table lacks this
    // level.
    EXPECT_NE(names.nameFor(key), key) << pack << " " << file << ": run tools/level_names.py";
    ++checked;
  }
  EXPECT_GT(checked, 0);
  EXPECT_EQ(names.nameFor(game::levelLabel("CDL LEVELS/ALLEY DOCK/53 FOOT TRAILER/level0.tmj", 0, "")),
            "CDL · Alley dock · 53 ft · 1");
  EXPECT_EQ(names.nameFor("#VRKlevel_7"), "Level 7");
  // Reached even after a failed check, since EXPECT carries on.
  engine::files::setResourceRoot(before);
}

}  // namespace
