/*
 * Judges a run from the figures handed in and keeps no state, so the functions can be called in
 * any order. The star rules run from mild to harsh, a later match replacing an earlier one, while
 * the points are a fixed 100 plus shares for time, lives and, if enabled, go-outs.
 */
#include "game/score_rules.h"

#include <algorithm>
#include <cstdio>

namespace game {

std::string clockText(int seconds) {
  if (seconds < 0) seconds = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
  return buf;
}

StarVerdict starsAndComment(const RunFigures& f) {
  const double M = f.maxTime;
  const int G = f.maxGoals, L = f.maxLifes, t = f.time, g = f.goals, l = f.lifes;
  StarVerdict v{3, "Three stars - perfect driving!"};
  auto rule = [&](bool holds, int stars, const char* comment) {
    if (holds) v = {stars, comment};
  };
  rule(t > f.maxTime, 2, "Two stars - too much time elapsed!");
  rule(g > G, 2, "Two stars - too many go-outs!");
  rule(l < 0.7 * L && L > 2, 2, "Two stars - you hit something!");
  rule(l == 1 && L == 2, 2, "Two stars - you hit something!");
  rule(t > 1.5 * M, 1, "One star - too much time elapsed!");
  rule(g > 2 * G, 1, "One star - too many go-outs!");
  rule(l == 1 && L > 2, 1, "One star - you hit something!");
  return v;
}

double timeBudgetFraction(int maxTime, int time) {
  const double M = maxTime, t = time;
  double f = 1.0;
  if (M <= 0.0) return 1.0;
  // The fraction starts afresh past M. With M = 180, t = 180 gives 0, raised to 0.1, while t = 181
  // gives (270 - 181) / 90, about 0.99.
  if (t <= M)
    f = (M - t) / M;
  else if (t <= 1.5 * M)
    f = (1.5 * M - t) / (0.5 * M);
  return std::max(f, 0.1);
}

int score(const RunFigures& f) {
  const int M = f.maxTime, G = f.maxGoals, L = std::max(1, f.maxLifes);
  int timeShare = M > f.time ? 300 * (M - f.time) / M : 0;
  int goalShare = G > f.goals ? 350 * (G - f.goals) / G : 0;
  // The + 1 still pays for the last life: with L = 5, l = 0 gives 60 and l = 5 gives 360.
  int lifeShare = 300 * (f.lifes + 1) / L;
  return 100 + timeShare + lifeShare + (f.goalsEnabled ? goalShare : 0);
}

int startScore(int maxLifes, int maxGoals, bool goalsEnabled) {
  RunFigures f;
  f.maxTime = 1;  // any positive M: t = 0 gives the full time share
  f.maxGoals = std::max(1, maxGoals);
  f.maxLifes = maxLifes;
  f.lifes = maxLifes;
  f.goalsEnabled = goalsEnabled;
  return score(f);
}

}  // namespace game
