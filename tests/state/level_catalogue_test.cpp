#include "state/level_catalogue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;
using state::LevelCatalogue;

namespace {

// A level root in a fresh temporary folder, removed afterwards.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = fs::temp_directory_path() / ("varnock_catalogue_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override { fs::remove_all(root_); }

  void file(const std::string& relative) {
    fs::path p = root_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "{}";
  }

  fs::path root_;
};

TEST_F(CatalogueTest, ListsPacksByLevelNumber) {
  for (const char* name : {"level11.tmj", "level2.tmj", "level0.tmj", "level10.tmj", "level1.tmj"})
    file(std::string("NORMAL CAMPAIGN DIFFICULTY/") + name);
  file("CDL LEVELS/ALLEY DOCK/53 FOOT TRAILER/level0.tmj");
  file("CDL LEVELS/ALLEY DOCK/53 FOOT TRAILER/notes.txt");
  file("loose.tmj");

  LevelCatalogue c = state::loadLevelsList(root_);

  EXPECT_EQ(c["NORMAL CAMPAIGN DIFFICULTY"],
            (std::vector<std::string>{"level0.tmj", "level1.tmj", "level2.tmj", "level10.tmj", "level11.tmj"}));
  // Every file counts whatever its name; "notes" has no digit, so number 0, and sorts with level0 by name.
  EXPECT_EQ(c["CDL LEVELS/ALLEY DOCK/53 FOOT TRAILER"], (std::vector<std::string>{"level0.tmj", "notes.txt"}));
  EXPECT_EQ(c[""], (std::vector<std::string>{"loose.tmj"}));
  // Folders that hold only folders are no pack.
  EXPECT_EQ(c.count("CDL LEVELS"), 0u);
  EXPECT_EQ(c.count("CDL LEVELS/ALLEY DOCK"), 0u);
  EXPECT_EQ(c.size(), 3u);
}

TEST_F(CatalogueTest, SkipsHiddenFilesAndFoldersWithTheirContents) {
  file("HARD CAMPAIGN DIFFICULTY/level0.tmj");
  file("HARD CAMPAIGN DIFFICULTY/.level1.tmj.swp");
  file(".git/level5.tmj");
  file(".hidden/inner/level3.tmj");
  file("HARD CAMPAIGN DIFFICULTY/.backup/level9.tmj");

  LevelCatalogue c = state::loadLevelsList(root_);

  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c["HARD CAMPAIGN DIFFICULTY"], (std::vector<std::string>{"level0.tmj"}));
}

TEST_F(CatalogueTest, MissingOrEmptyRootGivesAnEmptyCatalogue) {
  EXPECT_TRUE(state::loadLevelsList(root_).empty());
  EXPECT_TRUE(state::loadLevelsList(root_ / "absent").empty());
  // A file given as the root is not a folder to list.
  file("plain.tmj");
  EXPECT_TRUE(state::loadLevelsList(root_ / "plain.tmj").empty());
}

TEST_F(CatalogueTest, FolderLinkLoopEndsTheWalk) {
  file("CRAZY LEVELS/level0.tmj");
  std::error_code ec;
  fs::create_directory_symlink(root_, root_ / "CRAZY LEVELS" / "loop", ec);
  if (ec) GTEST_SKIP() << "no symlinks here";

  LevelCatalogue c = state::loadLevelsList(root_);

  EXPECT_EQ(c["CRAZY LEVELS"], (std::vector<std::string>{"level0.tmj"}));
}

TEST(LevelNumber, ReadsTheDigitsBeforeTheFirstDot) {
  struct Case {
    const char* name;
    std::int64_t number;
  };
  const Case cases[] = {
      {"level12.tmj", 12},
      {"level0.tmj", 0},
      {"level007.tmj", 7},
      {"notes.txt", 0},        // no digit
      {"", 0},
      {".tmj", 0},             // nothing before the first "."
      {"level1.2.tmj", 1},     // digits after the first "." are ignored
      {"level3.tmj12", 3},
      {"a1b2c3", 123},         // letters between digits are skipped
      {"level-3.tmj", -3},     // "-" before the first non-zero digit flips the sign
      {"level--3.tmj", 3},     // twice flips back
      {"level-0-3.tmj", 3},    // zeros are not yet non-zero: both flips count
      {"level0-3.tmj", -3},
      {"level3-4.tmj", 34},    // after a non-zero digit "-" is just skipped
      {"level-.tmj", 0},
      {"level99999999999999999999999.tmj", INT64_MAX},  // saturates
      {"level-99999999999999999999999.tmj", -INT64_MAX},
  };
  for (const Case& c : cases) EXPECT_EQ(state::levelNumber(c.name), c.number) << c.name;
}

TEST(LevelNumber, SortComparesNumbersNotText) {
  EXPECT_TRUE(state::sortLevelNames("level2.tmj", "level10.tmj"));
  EXPECT_FALSE(state::sortLevelNames("level10.tmj", "level2.tmj"));
  EXPECT_FALSE(state::sortLevelNames("level2.tmj", "level02.tmj"));
  EXPECT_TRUE(state::sortLevelNames("level-1.tmj", "level0.tmj"));
}

}  // namespace
