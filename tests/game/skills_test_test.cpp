// The licence-test table: each rule's free events, its points, and the pass line.
#include <gtest/gtest.h>

#include "game/skills_test.h"

namespace {

using game::SkillsCounts;

TEST(SkillsTest, EachRuleCountsItsPointsAndTheTotalDecidesThePass) {
  struct Case {
    const char* what;
    SkillsCounts counts;
    std::array<int, 4> points;  // encroachments, pull-ups, go-outs, final position
    bool pass;
  };
  const Case cases[] = {
      {"a clean run", {0, 0, 0, true}, {0, 0, 0, 0}, true},
      {"one cone", {1, 0, 0, true}, {1, 0, 0, 0}, true},
      {"every touch counts", {5, 0, 0, true}, {5, 0, 0, 0}, true},
      {"two direction changes are free", {0, 2, 0, true}, {0, 0, 0, 0}, true},
      {"the third costs a point", {0, 3, 0, true}, {0, 1, 0, 0}, true},
      {"two go-outs are free", {0, 0, 2, true}, {0, 0, 0, 0}, true},
      {"go-outs over two count", {0, 0, 4, true}, {0, 0, 2, 0}, true},
      {"outside the bay", {0, 0, 0, false}, {0, 0, 0, 2}, true},
      {"one point under the line", {9, 2, 2, false}, {9, 0, 0, 2}, true},
      {"on the line fails", {10, 2, 2, false}, {10, 0, 0, 2}, false},
      {"pull-ups alone fail", {0, 14, 0, true}, {0, 12, 0, 0}, false},
      {"negative counts are none", {-3, -1, -2, true}, {0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const game::SkillsReport r = game::skillsReport(c.counts);
    int total = 0;
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(r.lines[i].rule, game::SKILLS_RULES[i].rule);
      EXPECT_EQ(r.lines[i].points, c.points[i]) << game::SKILLS_RULES[i].name;
      total += c.points[i];
    }
    EXPECT_EQ(r.total, total);
    EXPECT_EQ(r.pass, c.pass);
  }
}

TEST(SkillsTest, OnlyTheCdlPacksAreScoredAsATest) {
  EXPECT_TRUE(game::isSkillsTestPack("CDL LEVELS/ALLEY DOCK/53 FOOT TRAILER"));
  EXPECT_FALSE(game::isSkillsTestPack("NORMAL CAMPAIGN DIFFICULTY"));
  EXPECT_FALSE(game::isSkillsTestPack(""));
}

}  // namespace
