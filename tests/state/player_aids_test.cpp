// How the stored aid and camera values read, default and player's choice together.
#include <gtest/gtest.h>

#include "state/player_aids.h"

namespace {

// A null stored value means no choice was made: the guide is then on in TEACHING_PACK up to index
// 9 and off from index 10. A stored bool decides alone, so true holds even at index 40 and in
// another pack.
TEST(PlayerAids, TheGuideDefaultsToTheFirstNormalLevelsAndAChoiceHoldsEverywhere) {
  const std::string normal = state::TEACHING_PACK;
  struct Case {
    state::SaveValue stored;
    std::string pack;
    int index;
    bool on;
  };
  const Case cases[] = {
      {nullptr, normal, 0, true},
      {nullptr, normal, 9, true},
      {nullptr, normal, 10, false},
      {nullptr, "HARD CAMPAIGN DIFFICULTY", 0, false},
      {nullptr, "CDL LEVELS/ALLEY DOCK/53 FOOT TRAILER", 0, false},
      {"yes", normal, 12, false},  // not a bool: the default
      {true, "HARD CAMPAIGN DIFFICULTY", 2, true},
      {true, normal, 40, true},
      {false, normal, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(state::guideOn(c.stored, c.pack, c.index), c.on) << c.stored.dump() << " " << c.pack << " " << c.index;
}

// Each setting leaves its default for one exact value. The bool false turns the ghost off, while
// the text "off" does not; CAMERA_NORTH turns north up, while the bool true does not.
TEST(PlayerAids, GhostAndCameraReadTheirDefaultsFromAnythingButTheirOwnValues) {
  EXPECT_TRUE(state::ghostOn(nullptr));
  EXPECT_TRUE(state::ghostOn("off"));
  EXPECT_FALSE(state::ghostOn(false));
  EXPECT_FALSE(state::northUp(nullptr));
  EXPECT_FALSE(state::northUp(state::CAMERA_TURN));
  EXPECT_FALSE(state::northUp(true));
  EXPECT_TRUE(state::northUp(state::CAMERA_NORTH));
}

}  // namespace
