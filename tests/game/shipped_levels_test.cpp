#include <gtest/gtest.h>

#include <filesystem>

#include "game/level_contract.h"
#include "game/level_label.h"
#include "state/level_catalogue.h"

namespace {

const std::filesystem::path LEVEL_ROOT = std::filesystem::path(VARNOCK_DEFAULT_RESOURCES) / "Resources" / "levels";

TEST(ShippedLevels, EveryLevelFileMeetsTheContract) {
  state::LevelCatalogue catalogue = state::loadLevelsList(LEVEL_ROOT);
  ASSERT_FALSE(catalogue.empty()) << LEVEL_ROOT;
  int checked = 0;
  for (const auto& [pack, files] : catalogue) {
    for (const auto& file : files) {
      game::LevelCheck c = game::checkLevelFile(LEVEL_ROOT / pack / file);
      EXPECT_TRUE(c.loads) << pack << "/" << file;
      for (const auto& fault : c.faults) ADD_FAILURE() << pack << "/" << file << ": " << fault;
      ++checked;
    }
  }
  EXPECT_GT(checked, 0);
}

TEST(ShippedLevels, PacksHoldLevelsNumberedFromZeroWithoutGaps) {
  state::LevelCatalogue catalogue = state::loadLevelsList(LEVEL_ROOT);
  for (const char* pack : {"NORMAL CAMPAIGN DIFFICULTY", "HARD CAMPAIGN DIFFICULTY", "CRAZY LEVELS",
                           "CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER"}) {
    ASSERT_TRUE(catalogue.count(pack)) << pack;
    const auto& files = catalogue[pack];
    for (std::size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i], game::levelFileName(static_cast<int>(i)));
  }
}

}  // namespace
