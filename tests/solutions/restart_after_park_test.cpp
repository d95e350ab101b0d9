// A real park, then a restart from the results window: the new run starts clean, the bay does not
// park the new rig on the old one's behalf, and the record keeps the parked run's best.
#include <gtest/gtest.h>

#include <string>

#include "app/input_script.h"
#include "engine/button.h"
#include "level_run.h"
#include "windows/level_finished.h"

namespace {

constexpr const char* PACK = "CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER";

}  // namespace

TEST(RestartAfterPark, IsAFreshRunAndLeavesTheRecordAlone) {
  const std::string file = std::string(VARNOCK_SOLUTIONS_DIR) + "/" + PACK + "/level0.jsonl";
  app::InputScript script = app::loadInputScript(file);
  ASSERT_TRUE(script.ok()) << script.error;
  testing_support::LevelRun run(PACK, 0);
  app::InputScriptPlayer player(script.events);
  while (run.frame() < 60L * 300 && run.parkFrame() < 0) run.step(player.eventsFor(static_cast<uint64_t>(run.frame())));
  ASSERT_GE(run.parkFrame(), 0) << "the solution parks";
  int results = 0;
  run.gui().resultsReady.connect([&](int, int, int, int, int, std::string) { ++results; });
  for (int i = 0; i < 120; ++i) run.step();
  ASSERT_EQ(results, 1);
  auto& global = run.harness().global();
  const state::SaveValue saved = global.savegame.record();

  run.gui().levelFinished->restartBtn->click();
  for (int i = 0; i < 30; ++i) run.step();
  EXPECT_EQ(run.gui().currentNumLifes(), run.gui().maxNumLifes());
  EXPECT_EQ(run.gui().currentScore(), run.gui().maxScore());
  EXPECT_EQ(run.gui().currentLevelTime(), 0);
  for (int i = 0; i < 120; ++i) run.step();
  EXPECT_EQ(results, 1) << "the restarted run never parked";
  EXPECT_FALSE(run.bayParked());
  EXPECT_FALSE(run.gui().levelFinished->isOpen());
  EXPECT_EQ(global.savegame.record(), saved) << "only a driven, parked run writes a best score";
}
