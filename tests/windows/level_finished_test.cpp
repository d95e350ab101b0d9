/*
 * Runs the results and failure windows inside a whole game. Building a Results loads a level,
 * clears an opening popup and steps once; the tests then mostly call openResults with made-up
 * figures and read back the widgets and the saved record. The save holds best score and stars per
 * level under levelProgress, and the next level under continueLevel. Saves are counted from
 * countSaves() on, so it must come before the calls being measured.
 */
#include <gtest/gtest.h>

#include "game_harness.h"
#include "hud/hud_widgets.h"
#include "windows/level_failed.h"
#include "windows/level_finished.h"
#include "windows/popup_window.h"

using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {
constexpr const char* STRAIGHT = "CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER";

struct Results : GameHarness {
  explicit Results(int level = 0) {
    loadLevel(STRAIGHT, level);
    // The popup is dismissed first, so the tests begin with it out of the way.
    if (gui().popup->shown()) gui().popup->okButton()->click();
    step();
  }
  windows::LevelFinished& win() { return *gui().levelFinished; }
  // Returns a reference into the saved record, so a test can plant earlier results through it.
  // Level 0 is stored under "level0.tmj".
  state::SaveValue& entry(int level = 0) {
    state::SaveValue none;
    return global().savegame.get_save_var("levelProgress", none)[STRAIGHT]["level" + std::to_string(level) + ".tmj"];
  }
  // Counts the writes of the record from now on.
  int saves() const { return saves_; }
  void countSaves() {
    // The hook counts a write and passes it on to global().save().
    global().savegame.setSaveHook([this] {
      ++saves_;
      global().save();
    });
  }

 private:
  int saves_ = 0;
};
}  // namespace

TEST(LevelFinished, BestScoreAndStarsAreRaisedIndependently) {
  Results r;
  auto& e = r.entry();
  e["score"] = 700;
  e["stars"] = 1;
  r.countSaves();

  // The arguments are score, time, impacts, go-outs, stars and the line of text. The score of 650
  // is below the stored 700 and stays out; two stars beat the stored one and are written.
  r.win().openResults(650, 40, 0, 0, 2, "Two stars - too much time elapsed!");
  EXPECT_EQ(r.entry()["score"], 700);
  EXPECT_EQ(r.entry()["stars"], 2);
  EXPECT_FALSE(r.win().best->visible) << "the score was not raised";
  EXPECT_EQ(r.saves(), 2) << "levelProgress and continueLevel";

  r.seconds(1);
  r.win().close();
  r.seconds(1);
  int before = r.saves();
  // Neither value improves now, so levelProgress is not written again.
  r.win().openResults(650, 40, 0, 0, 2, "same again");
  EXPECT_EQ(r.saves(), before + 1) << "only continueLevel is written";
  EXPECT_EQ(r.entry()["score"], 700);

  // The reverse case: 900 raises the score, while one star must not lower the stored two.
  r.win().openResults(900, 20, 0, 0, 1, "x");
  EXPECT_EQ(r.entry()["score"], 900);
  EXPECT_EQ(r.entry()["stars"], 2);
  EXPECT_TRUE(r.win().best->visible);
  EXPECT_EQ(r.win().title3->text(), "x");
  EXPECT_EQ(r.win().timeValue->text(), "20");
}

TEST(LevelFinished, ContinueTargetIsTheNextLevelOrNull) {
  {
    Results r(0);
    r.win().openResults(800, 30, 0, 0, 3, "Three stars - perfect driving!");
    EXPECT_EQ(r.global().savegame.get_save_var("continueLevel"), state::SaveValue::array({STRAIGHT, 1}));
  }
  {
    Results r(2);  // the pack's last level
    r.win().openResults(800, 30, 0, 0, 3, "Three stars - perfect driving!");
    // After the last level the key exists and holds null; checking has() first tells that apart
    // from a key that was never written.
    EXPECT_TRUE(r.global().savegame.has("continueLevel"));
    EXPECT_TRUE(r.global().savegame.get_save_var("continueLevel").is_null());
  }
}

TEST(LevelFinished, ImpactIconsStarsAndGoOutLine) {
  Results r;
  r.win().openResults(500, 30, 0, 0, 3, "c");
  EXPECT_EQ(r.win().impactsValue->text(), "0");
  EXPECT_FALSE(r.win().impactIcons->visible);
  EXPECT_FALSE(r.win().goalsLine->visible) << "the level has no go-outs";
  EXPECT_FALSE(r.win().spacer4->visible);

  r.win().openResults(500, 30, 3, 0, 1, "c");
  EXPECT_EQ(r.win().impactsValue->text(), "");
  EXPECT_TRUE(r.win().impactIcons->visible);
  // Three impacts light the first three of five icons, and one star the first of three.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.win().imp[i]->visible, i < 3) << i;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.win().star[i]->visible, i < 1) << i;

  // Go-outs are switched on before the window opens, and the line then appears with its count.
  r.game().GOALsEnabled = true;
  r.win().openResults(500, 30, 0, 2, 3, "c");
  EXPECT_TRUE(r.win().goalsLine->visible);
  EXPECT_EQ(r.win().goalsValue->text(), "2");
}

TEST(LevelFinished, RestartWhileFadingInRestartsAndTheWindowGoes) {
  Results r;
  r.win().openResults(500, 30, 0, 0, 3, "c");
  // Five frames in, the window is still fading in. The log capture starts afterwards, so it sees
  // the load caused by the restart and not the first one.
  r.step(5);
  LogCapture log;
  r.win().restartBtn->click();
  r.step();
  EXPECT_TRUE(log.contains("loading level"));
  // The restarted run must not play under the old results.
  r.seconds(1);
  EXPECT_FALSE(r.win().isOpen());
}

TEST(LevelFinished, ParkingOpensTheResultsAndFailingOpensTheFailureWindow) {
  {
    Results r;
    r.gui().onParked();
    // Parking leads to the window after a delay, so the check waits. The inner block destroys this
    // game before the failing one is built.
    r.seconds(1.6);
    EXPECT_TRUE(r.win().isOpen());
    EXPECT_EQ(r.win().title3->text(), "Three stars - perfect driving!");
  }
  Results f;
  f.gui().levelFailed();
  f.seconds(0.6);
  EXPECT_TRUE(f.gui().windowLevelFailed->isOpen());
  f.seconds(1);
  f.gui().windowLevelFailed->closeBtn->click();
  f.seconds(1);
  EXPECT_FALSE(f.gui().windowLevelFailed->isOpen());
}
