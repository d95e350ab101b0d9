/*
 * Checks how a level's pack and zero-based index become a file name, a path and a label key, and
 * what text is shown when a level fails to load. The table test builds its paths with
 * levelTargetPath and hands them to levelLabel with the same index, so a change in the path format
 * also shows up in the labels.
 */
#include "game/level_label.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

TEST(LevelLabel, FollowsTheMarkersOfThePath) {
  struct Case {
    const char* pack;
    int index;
    const char* label;
  };
  // The index counts from 0 and the label from 1: index 6 reads level6.tmj and gives level_7.
  const Case cases[] = {
      {"NORMAL CAMPAIGN DIFFICULTY", 6, "#VRKlevel_7"},
      {"HARD CAMPAIGN DIFFICULTY", 0, "#VRK_Hard_level_1"},
      {"CRAZY LEVELS", 0, "#vrk_crazy_level_1"},
      {"TIME TRIAL", 2, "#VRK_level_3time"},
      {"CDL LEVELS/ALLEY DOCK/53 FOOT TRAILER", 0, "#VRKCDL/ALLEY DOCK/53 FT/level1"},
      {"CDL LEVELS/PARALLEL PARKING/28 FOOT TRAILER", 4, "#VRKCDL/PARALLEL/28 FT/level5"},
      {"CDL LEVELS/PRACTICE MAP/40 FOOT TRAILER", 9, "#VRKCDL/PRACTICE/40 FT/level10"},
      // Several markers: the last test that holds wins.
      {"CRAZY HARD", 1, "#VRK_Hard_level_2"},
      {"HARD CDL LEVELS", 0, "#VRKHARD CDL/level1"},
      // Markers are case-sensitive.
      {"normal levels", 0, "previous"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(levelLabel(levelTargetPath(c.pack, c.index), c.index, "previous"), c.label) << c.pack;
}

TEST(LevelLabel, NoMarkerKeepsThePreviousLabel) {
  // PRACTICE on its own is no marker, so the third argument comes back unchanged, even when it is
  // empty.
  EXPECT_EQ(levelLabel("PRACTICE/level3.tmj", 3, "#VRKlevel_2"), "#VRKlevel_2");
  EXPECT_EQ(levelLabel("/level0.tmj", 0, ""), "");
}

TEST(LevelLabel, CdlReplacesOnlyTheLevelFileOfThisIndex) {
  // "level1" inside "level12.tmj" is not this index's file name and stays.
  EXPECT_EQ(levelLabel("CDL LEVELS/TURNING/35 FOOT TRAILER/level12.tmj", 12, ""), "#VRKCDL/TURNING/35 FT/level13");
  // Index 1 looks for level1.tmj, which this path does not contain, so the file name keeps its
  // number and suffix while the folders are still shortened.
  EXPECT_EQ(levelLabel("CDL LEVELS/TURNING/35 FOOT TRAILER/level12.tmj", 1, ""),
            "#VRKCDL/TURNING/35 FT/level12.tmj");
}

TEST(LevelPath, BuildsFileNamesAndTargetPaths) {
  EXPECT_EQ(levelFileName(12), "level12.tmj");
  EXPECT_EQ(levelTargetPath("NORMAL CAMPAIGN DIFFICULTY", 6), "NORMAL CAMPAIGN DIFFICULTY/level6.tmj");
}

TEST(LevelLoadFailureNotice, ShowsThePathWithoutSuffixAndTheSupportAddress) {
  EXPECT_EQ(levelLoadFailureNotice(levelTargetPath("HARD CAMPAIGN DIFFICULTY", 40), "help@example.org"),
            "Failed to load level \"HARD CAMPAIGN DIFFICULTY/level40\". Please report to help@example.org.");
  EXPECT_EQ(levelLoadFailureNotice("x/level1.tmj"),
            "Failed to load level \"x/level1\". Please report to " + std::string(SUPPORT_EMAIL) + ".");
  EXPECT_FALSE(SUPPORT_EMAIL.empty());
}

}  // namespace
