// The results window: the comment, stars, score, time, impacts and go-outs of a finished run.
// It raises the level's best stars and score in the save record and sets the level to continue with.
#pragma once

#include <array>
#include <string>

#include "engine/button.h"
#include "engine/label.h"
#include "engine/signal.h"
#include "engine/weak.h"
#include "windows/window_base.h"

namespace windows {

class HudStar;
class LevelSelect;

class LevelFinished : public WindowBase {
 public:
  LevelFinished();

  // Fills, records and opens. Time in whole seconds.
  void openResults(int score, int time, int numImpacts, int numGoals, int numStars, const std::string& comment);

  engine::Label* title3 = nullptr;
  std::array<engine::Control*, 3> starbg{};
  std::array<HudStar*, 3> star{};
  engine::Label* scoreValue = nullptr;
  engine::Label* best = nullptr;
  engine::Label* timeValue = nullptr;
  engine::Control* goalsLine = nullptr;
  engine::Label* goalsValue = nullptr;
  engine::Control* spacer4 = nullptr;
  engine::Label* impactsValue = nullptr;
  engine::Control* impactIcons = nullptr;
  std::array<engine::Control*, 5> imp{};
  engine::Button* restartBtn = nullptr;
  engine::Button* continueBtn = nullptr;
  engine::Button* closeBtn = nullptr;
  // Watch the run just finished, and the level's best run; shown only when there is one to play.
  engine::Button* watchBtn = nullptr;
  engine::Button* bestRunBtn = nullptr;

  // The licence-test sheet of the CDL packs, beside the stars: one row per rule (name, count,
  // points), the total and PASS or FAIL.
  engine::Control* sheet = nullptr;
  engine::Label* sheetTitle = nullptr;
  std::array<engine::Label*, 4> sheetNames{};
  std::array<engine::Label*, 4> sheetCounts{};
  std::array<engine::Label*, 4> sheetPoints{};
  engine::Label* sheetTotal = nullptr;
  engine::Label* sheetVerdict = nullptr;

  // Where continue leads after the pack's last level.
  engine::Weak<LevelSelect> levelSel;
  // The close button closed the window (the GUI may offer the rating window then).
  engine::Signal<> closedByPlayer;

  // The next level of the pack, or the level select after the pack's last level.
  void onContinue();
  void onClose();
  void goBack() override { onClose(); }
  // Closes the window and plays the run just finished (or the best run).
  void onWatch(bool best);

 protected:
  void layoutFor(double ratio) override;

 private:
  void record(int score, int numStars);
  void updateReplayButtons();
  void fillSheet();
  // The run just finished raised the level's best.
  bool newBest_ = false;
};

}  // namespace windows
