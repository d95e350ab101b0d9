// A restart is a fresh run: every figure of the old run, its pending windows and its rig are gone,
// and nothing of it reaches the save record.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/button.h"
#include "engine/input.h"
#include "game/level.h"
#include "game/run_state.h"
#include "game_harness.h"
#include "input_events.h"
#include "vehicle/truck.h"
#include "vehicle/truck_placeholder.h"
#include "windows/level_failed.h"
#include "windows/level_finished.h"
#include "windows/popup_window.h"
#include "windows/window_pause.h"

using testing_support::GameHarness;

namespace {

constexpr const char* STRAIGHT = "CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER";

engine::InputEvent gas(bool pressed) { return testing_support::events::action("ui_up", pressed); }

struct LevelInPlay : GameHarness {
  LevelInPlay() {
    engine::Input::get().reset();
    loadLevel(STRAIGHT, 0);
    // The level's information holds the clock until it is dismissed.
    if (gui().popup->shown()) gui().popup->okButton()->click();
    step();
  }
  // Restarts as a player does: the pause button, then the pause window's restart.
  void restartFromPause() {
    gui().pauseBtn->click();
    step();
    gui().windowPause->restartBtn->click();
  }
  void expectFreshRun(const std::string& when) {
    hud::GUI& g = gui();
    EXPECT_EQ(g.currentNumLifes(), g.maxNumLifes()) << when;
    EXPECT_EQ(g.currentLevelTime(), 0) << when;
    EXPECT_EQ(g.currentNumGoals(), 0) << when;
    EXPECT_EQ(g.currentScore(), g.maxScore()) << when << ": nothing earned or lost yet";
    EXPECT_FALSE(g.levelFinished->isOpen()) << when;
    EXPECT_FALSE(g.windowLevelFailed->isOpen()) << when;
    EXPECT_FALSE(tree().paused()) << when;
    ASSERT_NE(g.currentTruck(), nullptr) << when;
    EXPECT_EQ(g.currentTruck()->numLifes, g.maxNumLifes()) << when;
  }
};

}  // namespace

TEST(RunState, ARestartAtAnyMomentStartsAFreshRun) {
  for (int frame : {1, 30, 300}) {
    const std::string when = "restart at frame " + std::to_string(frame);
    LevelInPlay r;
    const state::SaveValue saved = r.global().savegame.record();
    vehicle::TruckPlaceholder* start = r.game().currentLevel.get()->truckPH.get();
    ASSERT_NE(start, nullptr);
    r.push(gas(true));
    r.step(frame);
    if (frame > 1) {
      // The run has lost a life to something in its way.
      auto* post = r.game().currentLevel.get()->make<engine::Node2D>("post");
      r.gui().currentTruck()->_on_truck_body_entered(post);
      ASSERT_LT(r.gui().currentNumLifes(), r.gui().maxNumLifes());
    }
    r.push(gas(false));
    r.restartFromPause();
    r.step(20);
    r.expectFreshRun(when);
    // The new rig stands where the level puts it: the old one never knocked it.
    vehicle::Truck* truck = r.gui().currentTruck();
    EXPECT_NEAR(truck->globalRotation(), start->rotation, 1e-3) << when;
    EXPECT_LT((truck->globalPosition() - start->position).length(), 40.0) << when;
    EXPECT_EQ(r.global().savegame.record(), saved) << when;
    // Nothing of the old run turns up later either.
    r.seconds(3);
    EXPECT_EQ(r.gui().currentNumLifes(), r.gui().maxNumLifes()) << when;
    EXPECT_FALSE(r.gui().levelFinished->isOpen()) << when;
  }
}

TEST(RunState, ARestartBeforeTheResultsShowCancelsThem) {
  LevelInPlay r;
  const state::SaveValue saved = r.global().savegame.record();
  int results = 0;
  r.gui().resultsReady.connect([&](int, int, int, int, int, std::string) { ++results; });
  r.gui().onParked();
  ASSERT_TRUE(r.game().run()->finished());
  r.seconds(0.5);
  r.game().restartLevel();
  r.step(5);
  r.expectFreshRun("restart during the results delay");
  r.seconds(3);
  EXPECT_EQ(results, 0) << "the parked run's results died with it";
  EXPECT_FALSE(r.gui().levelFinished->isOpen());
  EXPECT_EQ(r.global().savegame.record(), saved);
}

TEST(RunState, RestartInTheFrameThePauseWindowOpensLeavesNoWindow) {
  LevelInPlay r;
  r.gui().pauseBtn->click();
  r.gui().windowPause->restartBtn->click();
  r.step(5);
  r.expectFreshRun("restart in the pause frame");
  r.seconds(0.5);
  EXPECT_FALSE(r.gui().windowPause->isOpen()) << "the pause window must not stay over the running game";
}

TEST(RunState, AFinishedRunKeepsItsClockThroughPauses) {
  LevelInPlay r;
  r.seconds(2.1);
  r.gui().onParked();
  ASSERT_TRUE(r.game().run()->finished());
  const int time = r.gui().currentLevelTime();
  r.gui().onPausePressed();
  r.step();
  r.gui().startTimer();
  r.seconds(3);
  EXPECT_EQ(r.gui().currentLevelTime(), time) << "resuming must not start a parked run's clock again";
  EXPECT_EQ(r.game().run()->phase(), game::RunState::Phase::Parked);
}
