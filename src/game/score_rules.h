// The rules that judge a run: clock text, stars with their comment, the time-budget
// fraction of the always-shown star, and the score. Pure functions shared by GUI and tests.
#pragma once

#include <string>

namespace game {

// The figures of a run. Times in whole seconds of the level clock.
struct RunFigures {
  int maxTime = 180;   // M, the level's `maxTime`
  int maxGoals = 3;    // G, the level's `maxGoals`
  int maxLifes = 5;    // L, the level's `maxImpacts`
  int time = 0;        // t, the clock
  int goals = 0;       // g, go-outs counted so far
  int lifes = 5;       // l, lives left
  bool goalsEnabled = false;
};

struct StarVerdict {
  int stars = 3;
  std::string comment;
};

// "MM:SS" with at least two digits of minutes: 0 -> "00:00", 65 -> "01:05", 6000 -> "100:00".
std::string clockText(int seconds);

// Star count and comment; the last rule that holds gives both.
StarVerdict starsAndComment(const RunFigures& f);

// How much of the current star band's time is left, 0.1..1; the HUD star scales by its root.
double timeBudgetFraction(int maxTime, int time);

// The score of the run as it stands (integer arithmetic, truncating divisions).
int score(const RunFigures& f);

// The score of the start state (t = 0, g = 0, l = L): the level's maximum.
int startScore(int maxLifes, int maxGoals, bool goalsEnabled);

}  // namespace game
