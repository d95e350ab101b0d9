/*
 * Checks the scoring functions on plain numbers, with no level, window or running clock behind
 * them. A run's figures go in as one aggregate, limits first and then what the run used or kept,
 * and the tests compare the score, the star verdict with its comment, the clock text and the
 * time-budget fraction with fixed results. Most cases sit on or next to a boundary, so a changed
 * comparison in a rule shows up here.
 */
#include <gtest/gtest.h>

#include "game/score_rules.h"

using namespace game;

TEST(ScoreRules, ScoreExampleAndStartMaxima) {
  // With the last figure true, five lives and three go-outs start at 1110. This run used 45 of 180
  // seconds and one go-out and kept four of five lives, which leaves 858.
  RunFigures f{180, 3, 5, 45, 1, 4, true};
  EXPECT_EQ(score(f), 858);
  EXPECT_EQ(startScore(5, 3, false), 760);
  EXPECT_EQ(startScore(5, 3, true), 1110);
  // Fewer lives start higher: going from five to one adds 240, and the flag adds 350 in both
  // cases.
  EXPECT_EQ(startScore(1, 3, false), 1000);
  EXPECT_EQ(startScore(1, 3, true), 1350);
  RunFigures atStart{180, 3, 5, 0, 0, 5, false};
  EXPECT_EQ(score(atStart), 760) << "parking before the first tick keeps the full time share";
}

TEST(ScoreRules, ClockText) {
  EXPECT_EQ(clockText(0), "00:00");
  EXPECT_EQ(clockText(65), "01:05");
  // Minutes never roll over into hours, so 6000 seconds take three digits.
  EXPECT_EQ(clockText(600), "10:00");
  EXPECT_EQ(clockText(6000), "100:00");
}

TEST(ScoreRules, StarsTable) {
  struct Case {
    // The first six fields go to starsAndComment in this order, so a row must keep it.
    int M, G, L, t, g, l;
    int stars;
    const char* comment;
  };
  const char* three = "Three stars - perfect driving!";
  const char* twoTime = "Two stars - too much time elapsed!";
  const char* twoGoals = "Two stars - too many go-outs!";
  const char* twoHit = "Two stars - you hit something!";
  const char* oneTime = "One star - too much time elapsed!";
  const char* oneGoals = "One star - too many go-outs!";
  const char* oneHit = "One star - you hit something!";
  const Case cases[] = {
      {180, 3, 5, 180, 0, 5, 3, three},     // t = M
      {180, 3, 5, 181, 0, 5, 2, twoTime},   // t = M + 1
      {10, 3, 5, 15, 0, 5, 2, twoTime},     // t = 1.5 M
      {10, 3, 5, 16, 0, 5, 1, oneTime},     // beyond 1.5 M
      {180, 3, 5, 0, 3, 5, 3, three},       // go-outs at the limit
      {180, 3, 5, 0, 4, 5, 2, twoGoals},
      {180, 3, 5, 0, 6, 5, 2, twoGoals},
      {180, 3, 5, 0, 7, 5, 1, oneGoals},
      {180, 3, 5, 200, 0, 3, 2, twoHit},    // rules 1 and 3: rule 3's comment
      // The life table for L = 1 to 5.
      {180, 3, 5, 0, 0, 5, 3, three}, {180, 3, 5, 0, 0, 4, 3, three}, {180, 3, 5, 0, 0, 3, 2, twoHit},
      {180, 3, 5, 0, 0, 2, 2, twoHit}, {180, 3, 5, 0, 0, 1, 1, oneHit},
      {180, 3, 4, 0, 0, 4, 3, three}, {180, 3, 4, 0, 0, 3, 3, three}, {180, 3, 4, 0, 0, 2, 2, twoHit},
      {180, 3, 4, 0, 0, 1, 1, oneHit},
      {180, 3, 3, 0, 0, 3, 3, three}, {180, 3, 3, 0, 0, 2, 2, twoHit}, {180, 3, 3, 0, 0, 1, 1, oneHit},
      {180, 3, 2, 0, 0, 2, 3, three}, {180, 3, 2, 0, 0, 1, 2, twoHit},
      {180, 3, 1, 0, 0, 1, 3, three},
  };
  for (const Case& c : cases) {
    // Each row runs with the last figure true; verdicts with it false are not covered by this
    // table.
    StarVerdict v = starsAndComment({c.M, c.G, c.L, c.t, c.g, c.l, true});
    EXPECT_EQ(v.stars, c.stars) << "M" << c.M << " G" << c.G << " L" << c.L << " t" << c.t << " g" << c.g << " l" << c.l;
    EXPECT_EQ(v.comment, c.comment) << "M" << c.M << " t" << c.t << " g" << c.g << " L" << c.L << " l" << c.l;
  }
}

TEST(ScoreRules, TimeBudgetFraction) {
  EXPECT_DOUBLE_EQ(timeBudgetFraction(100, 0), 1.0);
  EXPECT_DOUBLE_EQ(timeBudgetFraction(100, 50), 0.5);
  EXPECT_DOUBLE_EQ(timeBudgetFraction(100, 100), 0.1) << "raised to at least 0.1";
  // Past the budget a second span of half its length begins: 49 of 50 seconds are left at 101,
  // hence 0.98. At 151 that span is over too and the fraction is full again.
  EXPECT_DOUBLE_EQ(timeBudgetFraction(100, 101), 0.98);
  EXPECT_DOUBLE_EQ(timeBudgetFraction(100, 151), 1.0);
}
