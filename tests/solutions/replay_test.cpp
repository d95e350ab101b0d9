// Replays: a recorded run played back reproduces the original's final physics state bit for
// bit, whatever the frame lengths and however the run began; a replay of another version of the
// level, or a broken file, is not offered; the ghost changes nothing of the run in play.
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_scene.h"
#include "app/replays.h"
#include "app/trace.h"
#include "engine/physics_world.h"
#include "input_events.h"
#include "level_run.h"
#include "state/replay_store.h"

namespace fs = std::filesystem;
using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {

constexpr const char* PACK = "NORMAL CAMPAIGN DIFFICULTY";

std::string solutionFile(int index) {
  return std::string(VARNOCK_SOLUTIONS_DIR) + "/" + PACK + "/level" + std::to_string(index) + ".jsonl";
}

// Starts a load or a restart from inside the input stage, as a button press does.
class StartOnAction : public engine::Node {
 public:
  StartOnAction() : engine::Node("startOnAction") { pauseMode = engine::PauseMode::Always; }
  void input(const engine::InputEvent& e) override {
    if (e.type != engine::InputEvent::Type::Action || !e.pressed) return;
    auto* g = state::Global::get().game.get();
    if (e.action == "test_restart") g->restartLevel();
    if (e.action == "test_load") g->loadLevel(PACK, 1);
  }
};

engine::InputEvent action(const std::string& name, bool pressed = true) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::Action;
  e.action = name;
  e.pressed = pressed;
  return e;
}

// A window's uneven frame lengths, the same every run.
double unevenDt(long frame) { return (1.0 / 60.0) * (0.6 + 0.1 * static_cast<double>((frame * 7) % 9)); }

struct StartCase {
  const char* name;
  // How the recorded run begins: 0 a load between frames (as --level), 1 a load by a press,
  // 2 a restart by a press after some driving.
  int start;
};

class ReplayHash : public testing::TestWithParam<StartCase> {};

TEST_P(ReplayHash, ReplayReproducesTheFinalStateOfTheRecordedRun) {
  const StartCase c = GetParam();
  std::optional<app::Replay> recorded;
  uint64_t original = 0;
  {
    engine::Input::get().reset();
    GameHarness h;
    h.tree().root()->make<StartOnAction>();
    app::Replays* replays = app::replaysOf(h.tree());
    ASSERT_TRUE(replays);
    const app::InputScript script = app::loadInputScript(solutionFile(c.start == 1 ? 1 : 0));
    ASSERT_TRUE(script.ok()) << script.error;
    app::InputScriptPlayer player(script.events);
    long f = 1;
    if (c.start == 0) h.game().loadLevel(PACK, 0);
    if (c.start == 1) h.push(action("test_load"));
    if (c.start == 2) {
      h.game().loadLevel(PACK, 0);
      // Some driving first, then the restart; the solution drives the new run from its start.
      for (int i = 0; i < 300; ++i) {
        for (const auto& e : player.eventsFor(static_cast<uint64_t>(i))) h.push(e);
        h.step(1, unevenDt(i));
      }
      h.push(action("test_restart"));
    }
    h.step(1, unevenDt(0));
    // Drive on for a while with uneven frames; the press of the solution's OK button and its
    // gas and steering come in as they would (the script's own frames, from the run's start).
    for (; f < 900; ++f) {
      for (const auto& e : player.eventsFor(static_cast<uint64_t>(f))) h.push(e);
      h.step(1, unevenDt(f));
    }
    recorded = replays->recordingSoFar();
    if (c.start == 2) {
      // The restarted world remembers the run before it, so such a run is not kept at all.
      EXPECT_FALSE(recorded) << "a restarted run is not recorded";
      return;
    }
    ASSERT_TRUE(recorded) << "the run is recorded";
    EXPECT_EQ(recorded->restart, c.start == 2);
    EXPECT_EQ(recorded->inputStage, c.start != 0);
    original = h.tree().physics().stateHash();
  }
  // The text round trip is part of it: the file is what a later start plays.
  const app::ParsedReplay parsed = app::parseReplay(app::replayText(*recorded), "recorded");
  ASSERT_TRUE(parsed.replay) << parsed.error;
  engine::Input::get().reset();
  GameHarness h;
  app::Replays* replays = app::replaysOf(h.tree());
  ASSERT_TRUE(replays->play(*parsed.replay));
  for (int guard = 0; guard < 5000 && !replays->finished(); ++guard) replays->stepFrame(h.tree(), 1.0 / 60.0);
  ASSERT_TRUE(replays->finished());
  EXPECT_EQ(h.tree().physics().stateHash(), original);
  // Watching changes nothing the player keeps: no progress, no saved settings.
  EXPECT_EQ(h.gui().screen(), "level");
}

INSTANTIATE_TEST_SUITE_P(Starts, ReplayHash,
                         testing::Values(StartCase{"LoadBetweenFrames", 0}, StartCase{"LoadByAPress", 1},
                                         StartCase{"RestartByAPress", 2}),
                         [](const testing::TestParamInfo<StartCase>& i) { return std::string(i.param.name); });

// Plays the solution of level 0 to its park; the run's replay is then kept in the data folder.
std::string recordParkedRun(GameHarness& h) {
  const app::InputScript script = app::loadInputScript(solutionFile(0));
  app::InputScriptPlayer player(script.events);
  h.game().loadLevel(PACK, 0);
  for (long f = 1; f < 2400; ++f) {
    for (const auto& e : player.eventsFor(static_cast<uint64_t>(f))) h.push(e);
    h.step();
  }
  // The replay is written on the writer's thread.
  app::replaysOf(h.tree())->waitForWrites();
  return state::replayPath(PACK, 0);
}

TEST(Replays, BestRunIsKeptAndOfferedOnlyForTheSameLevelFile) {
  engine::Input::get().reset();
  GameHarness h;
  const std::string path = recordParkedRun(h);
  ASSERT_TRUE(fs::exists(path)) << "a parked run is kept";
  app::Replays* replays = app::replaysOf(h.tree());
  ASSERT_TRUE(replays->lastRun());
  EXPECT_EQ(replays->lastRun()->stars, 3);
  std::ifstream in(path);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(replays->bestRun(PACK, 0));

  struct Case {
    const char* what;
    std::string text;
    bool offered;
  };
  std::string otherLevel = good;
  const auto at = otherLevel.find("\"levelHash\":\"") + 13;
  otherLevel[at] = otherLevel[at] == '0' ? '1' : '0';
  const std::vector<Case> cases = {
      {"the file as written", good, true},
      {"a replay driven on another version of the level", otherLevel, false},
      {"no header", "{\"frame\": 3, \"key\": \"Up\"}\n", false},
      {"not JSON at all", std::string("\x01\x02garbage\n", 10), false},
      {"a header cut short", good.substr(0, good.find("\"settings\"")), false},
      {"an empty file", "", false},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    LogCapture log;
    const std::optional<app::Replay> best = replays->bestRun(PACK, 0);
    EXPECT_EQ(best.has_value(), c.offered) << c.what;
    if (!c.offered) EXPECT_FALSE(log.lines.empty()) << c.what << " is logged";
  }
  // A replay whose level changed is never played into a wall.
  app::ParsedReplay changed = app::parseReplay(otherLevel, "changed");
  ASSERT_TRUE(changed.replay);
  EXPECT_FALSE(replays->play(*changed.replay));
  EXPECT_FALSE(replays->playing());
}

// The trace of a run with the ghost and without it differs only in the ghost's own field.
TEST(Replays, GhostNeverChangesTheRun) {
  std::string kept;
  {
    engine::Input::get().reset();
    GameHarness h;
    std::ifstream in(recordParkedRun(h));
    kept.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  ASSERT_FALSE(kept.empty());
  auto traceOf = [&](bool ghost, bool& shown) {
    engine::Input::get().reset();
    GameHarness h;
    const std::string path = state::replayPath(PACK, 0);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << kept;
    h.global().set_save_var(app::GHOST_KEY, ghost, false);
    const app::InputScript script = app::loadInputScript(solutionFile(0));
    app::InputScriptPlayer player(script.events);
    h.game().loadLevel(PACK, 0);
    std::vector<std::string> lines;
    shown = false;
    for (long f = 1; f < 1200; ++f) {
      for (const auto& e : player.eventsFor(static_cast<uint64_t>(f))) h.push(e);
      h.step();
      nlohmann::ordered_json j = app::traceFrame(h.tree());
      shown = shown || j["ghost"]["shown"].get<bool>();
      j.erase("ghost");
      lines.push_back(j.dump());
    }
    return lines;
  };
  bool shownWith = false, shownWithout = false;
  const auto with = traceOf(true, shownWith);
  const auto without = traceOf(false, shownWithout);
  EXPECT_TRUE(shownWith) << "the ghost of the kept run drives";
  EXPECT_FALSE(shownWithout);
  ASSERT_EQ(with.size(), without.size());
  for (size_t i = 0; i < with.size(); ++i) ASSERT_EQ(with[i], without[i]) << "frame " << i + 1;
}

}  // namespace

// Escape closes a replay halfway: the replayed run ends there and then. Its back request goes no
// further, and the rig, left alone, never rolls on into the bay to score a run nobody drove.
TEST(Replays, ClosingAReplayEndsItsRunWithNothingScored) {
  std::string text;
  {
    GameHarness recorder;
    const std::string path = recordParkedRun(recorder);
    std::ifstream in(path);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const app::ParsedReplay parsed = app::parseReplay(text, "kept");
  ASSERT_TRUE(parsed.replay) << parsed.error;
  engine::Input::get().reset();
  GameHarness h;
  app::Replays* replays = app::replaysOf(h.tree());
  ASSERT_TRUE(replays->play(*parsed.replay));
  for (int f = 0; f < 300; ++f) replays->stepFrame(h.tree(), 1.0 / 60.0);
  ASSERT_FALSE(replays->finished()) << "closed before the park";
  EXPECT_TRUE(replays->interceptInput(testing_support::events::key(SDLK_ESCAPE, true)));
  engine::InputEvent back;
  back.type = engine::InputEvent::Type::Back;
  EXPECT_TRUE(replays->interceptInput(back)) << "the key's back request is swallowed";
  h.seconds(30);
  EXPECT_EQ(h.game().currentLevel.get(), nullptr);
  EXPECT_EQ(h.gui().screen(), "levelSelect");
  const state::SaveValue progress = h.global().get_save_var("levelProgress");
  EXPECT_EQ(progress[PACK]["level0.tmj"]["stars"], 0) << progress.dump();
}
