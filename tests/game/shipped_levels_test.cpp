/*
 * Runs the level files in the resources folder, and the example in the level document, through the
 * game's own contract check. The catalogue supplies pack names and file lists, and these same
 * strings build the paths to the files, so a level added to a pack is checked without touching the
 * tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/level_contract.h"
#include "game/level_label.h"
#include "state/level_catalogue.h"

namespace {

const std::filesystem::path LEVEL_ROOT = std::filesystem::path(VARNOCK_DEFAULT_RESOURCES) / "Resources" / "levels";

TEST(ShippedLevels, EveryLevelFileMeetsTheContract) {
  state::LevelCatalogue catalogue = state::loadLevelsList(LEVEL_ROOT);
  // An empty catalogue would let the loops below pass without checking a thing.
  ASSERT_FALSE(catalogue.empty()) << LEVEL_ROOT;
  int checked = 0;
  for (const auto& [pack, files] : catalogue) {
    for (const auto& file : files) {
      game::LevelCheck c = game::checkLevelFile(LEVEL_ROOT / pack / file);
      EXPECT_TRUE(c.loads) << pack << "/" << file;
      // Each fault is its own failure, so one run lists the faults of all levels.
      for (const auto& fault : c.faults) ADD_FAILURE() << pack << "/" << file << ": " << fault;
      ++checked;
    }
  }
  // Packs may be listed and still hold no files; the count catches that.
  EXPECT_GT(checked, 0);
}

TEST(ShippedLevels, PacksHoldLevelsNumberedFromZeroWithoutGaps) {
  state::LevelCatalogue catalogue = state::loadLevelsList(LEVEL_ROOT);
  for (const char* pack : {"NORMAL CAMPAIGN DIFFICULTY", "HARD CAMPAIGN DIFFICULTY", "CRAZY LEVELS",
                           "CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER"})
    EXPECT_TRUE(catalogue.count(pack)) << pack;
  // The name must match the position in the list. If the file for index 2 were missing, the one
  // for index 3 would move into its place and fail here.
  for (const auto& [pack, files] : catalogue)
    for (std::size_t i = 0; i < files.size(); ++i)
      EXPECT_EQ(files[i], game::levelFileName(static_cast<int>(i))) << pack;
}

TEST(ShippedLevels, TheExampleInTheLevelDocMeetsTheContract) {
  std::ifstream in(std::filesystem::path(VARNOCK_TEST_FIXTURES) / ".." / ".." / "docs" / "levels.md");
  ASSERT_TRUE(in) << "docs/levels.md";
  std::stringstream text;
  text << in.rdbuf();
  const std::string doc = text.str();
  // Only the first json block of the document is read, so the full example has to stay ahead of
  // any other.
  const std::string open = "```json\n";
  const auto start = doc.find(open);
  ASSERT_NE(start, std::string::npos);
  const auto end = doc.find("```", start + open.size());
  ASSERT_NE(end, std::string::npos);

  game::TiledMapResult parsed = game::parseTiledMap(doc.substr(start + open.size(), end - start - open.size()));
  game::LevelCheck c = game::checkLevel(parsed);
  EXPECT_TRUE(c.loads) << parsed.error;
  for (const auto& fault : c.faults) ADD_FAILURE() << "docs/levels.md example: " << fault;
  game::LevelParameters p = game::readLevelParameters(parsed.map);
  // These limits are written in the document; changing them there means changing them here.
  EXPECT_EQ(p.maxImpacts, 4);
  EXPECT_EQ(p.maxGoals, 3);
}

}  // namespace
