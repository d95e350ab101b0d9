// The licence-test table: each rule's free events, its points, and the pass line; when the rig's
// outline touches a painted line.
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

// A box 20 px wide whose top edge stands `gap` px from the middle of a painted line along the x
// axis from 0 to 100, or, beside the line's end, whose left edge stands `gap` px past x = 100.
std::array<engine::Vec2, 4> boxBelow(double gap, double x = 40) {
  return {engine::Vec2{x, gap}, engine::Vec2{x + 20, gap}, engine::Vec2{x + 20, gap + 20}, engine::Vec2{x, gap + 20}};
}
std::array<engine::Vec2, 4> boxPastTheEnd(double gap) {
  const double x = 100 + gap;
  return {engine::Vec2{x, -10}, engine::Vec2{x + 20, -10}, engine::Vec2{x + 20, 10}, engine::Vec2{x, 10}};
}

TEST(SkillsTest, ATouchMustReachIntoThePaintAndEndsClearOfIt) {
  constexpr double PAINT = 4.0;  // 2 px either side of the middle
  const engine::Vec2 a{0, 0}, b{100, 0};
  struct Case {
    const char* what;
    std::array<engine::Vec2, 4> box;
    bool wasTouching;
    bool touches;
  };
  const Case cases[] = {
      {"well clear", boxBelow(10), false, false},
      {"well clear ends a touch", boxBelow(10), true, false},
      {"a fifth of a pixel on the paint is no new touch", boxBelow(1.8), false, false},
      {"but keeps one going", boxBelow(1.8), true, true},
      {"a pixel on the paint", boxBelow(1.0), false, true},
      {"over the middle", boxBelow(-3), false, true},
      {"just clear keeps a touch going", boxBelow(2.3), true, true},
      {"half a pixel clear ends it", boxBelow(2.6), true, false},
      {"the line's end under the box", boxBelow(-5, 90), false, true},
      {"a pixel past the line's end, on its paint", boxPastTheEnd(1.0), false, true},
      {"well past the end", boxPastTheEnd(5.0), false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(game::boxTouchesPaint(a, b, PAINT, c.box, c.wasTouching), c.touches) << c.what;

  // A corner wavering along the paint's edge is one touch, not one per waver.
  int touches = 0;
  bool touching = false;
  for (double gap : {1.0, 2.2, 1.9, 2.4, 1.2, 3.0, 1.0}) {
    const bool now = game::boxTouchesPaint(a, b, PAINT, boxBelow(gap), touching);
    if (now && !touching) ++touches;
    touching = now;
  }
  EXPECT_EQ(touches, 2);
}

}  // namespace
