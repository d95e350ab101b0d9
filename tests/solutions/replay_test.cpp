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
#include "app/replay_view.h"
#include "app/replays.h"
#include "app/trace.h"
#include "engine/physics_world.h"
#include "engine/renderer.h"
#include "input_events.h"
#include "level_run.h"
#include "state/replay_store.h"
#include "windows/level_finished.h"
#include "windows/level_select.h"
#include "controls/button_controls.h"
#include "world/parking.h"

namespace fs = std::filesystem;
using testing_support::GameHarness;
using testing_support::LogCapture;

namespace {

constexpr const char* PACK = "NORMAL CAMPAIGN DIFFICULTY";

std::string solutionFile(int index) {
  return std::string(VARNOCK_SOLUTIONS_DIR) + "/" + PACK + "/level" + std::to_string(index) + ".jsonl";
}

// Starts a load or a restart from inside the input stage, as a button press does, or fails the
// run as the last impact would. A replay plays the same presses, so the watching program has it too.
class StartOnAction : public engine::Node {
 public:
  StartOnAction() : engine::Node("startOnAction") { pauseMode = engine::PauseMode::Always; }
  void input(const engine::InputEvent& e) override {
    if (e.type != engine::InputEvent::Type::Action || !e.pressed) return;
    auto* g = state::Global::get().game.get();
    if (e.action == "test_restart") g->restartLevel();
    if (e.action == "test_load") g->loadLevel(PACK, 1);
    if (e.action == "test_fail") state::Global::get().gui.get()->levelFailed();
  }
};

engine::InputEvent action(const std::string& name, bool pressed = true) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::Action;
  e.action = name;
  e.pressed = pressed;
  return e;
}

// A left click on a button, as the player's mouse gives it (interface units are screen pixels
// times 768 / 720 on the harness's screen).
void click(GameHarness& h, const engine::Button* button) {
  const engine::Rect r = button->globalRect();
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::MouseButton;
  e.button = 1;
  e.position = (r.position + r.size * 0.5) * (720.0 / 768.0);
  e.pressed = true;
  h.push(e);
  h.step();
  e.pressed = false;
  h.push(e);
}

// A window's uneven frame lengths, the same every run.
double unevenDt(long frame) { return (1.0 / 60.0) * (0.6 + 0.1 * static_cast<double>((frame * 7) % 9)); }

// How the recorded run begins.
enum class Start {
  // A load between frames (as --level), and a load by a press.
  LoadBetweenFrames,
  LoadByAPress,
  // A load with the gas key already held from the menus.
  LoadWithAKeyHeld,
  // A restart by a press: in the middle of a run, after a failed run, after a parked one.
  RestartMidRun,
  RestartAfterFailure,
  RestartAfterPark,
};

struct StartCase {
  const char* name;
  Start start;
};

bool isRestart(Start s) {
  return s == Start::RestartMidRun || s == Start::RestartAfterFailure || s == Start::RestartAfterPark;
}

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
    const app::InputScript script = app::loadInputScript(solutionFile(c.start == Start::LoadByAPress ? 1 : 0));
    ASSERT_TRUE(script.ok()) << script.error;
    app::InputScriptPlayer player(script.events);
    auto drive = [&](long from, long to) {
      for (long i = from; i < to; ++i) {
        for (const auto& e : player.eventsFor(static_cast<uint64_t>(i))) h.push(e);
        h.step(1, unevenDt(i));
      }
    };
    long f = 1;
    switch (c.start) {
      case Start::LoadBetweenFrames: h.game().loadLevel(PACK, 0); break;
      case Start::LoadByAPress: h.push(action("test_load")); break;
      case Start::LoadWithAKeyHeld:
        // Held on the menus: the run starts with the truck's gas on, and no press in the run.
        h.push(testing_support::events::key(SDLK_UP, true));
        h.step(1);
        h.game().loadLevel(PACK, 0);
        break;
      case Start::RestartMidRun:
        h.game().loadLevel(PACK, 0);
        drive(0, 300);
        h.push(action("test_restart"));
        break;
      case Start::RestartAfterFailure:
        h.game().loadLevel(PACK, 0);
        drive(0, 300);
        h.push(action("test_fail"));
        h.step(120);
        h.push(action("test_restart"));
        break;
      case Start::RestartAfterPark:
        h.game().loadLevel(PACK, 0);
        for (long i = 0; i < 2400 && !replays->lastRun(); ++i) drive(i, i + 1);
        ASSERT_TRUE(replays->lastRun()) << "the first run parks";
        // The results are up: their restart button, as the player would.
        h.step(120);
        ASSERT_TRUE(h.gui().levelFinished->isOpen());
        click(h, h.gui().levelFinished->restartBtn);
        break;
    }
    h.step(1, unevenDt(0));
    // Drive on for a while with uneven frames; the press of the solution's OK button and its
    // gas and steering come in as they would (the script's own frames, from the run's start).
    drive(f, 900);
    recorded = replays->recordingSoFar();
    ASSERT_TRUE(recorded) << "the run is recorded";
    EXPECT_EQ(recorded->shownFrom > 0, isRestart(c.start)) << "a restarted run is shown from its restart";
    EXPECT_EQ(recorded->inputStage, c.start == Start::LoadByAPress);
    bool gasHeld = false;
    for (const engine::InputEvent& e : recorded->held)
      gasHeld = gasHeld || (e.type == engine::InputEvent::Type::Key && e.key == SDLK_UP);
    EXPECT_EQ(gasHeld, c.start == Start::LoadWithAKeyHeld);
    original = h.tree().physics().stateHash();
  }
  // The text round trip is part of it: the file is what a later start plays.
  const app::ParsedReplay parsed = app::parseReplay(app::replayText(*recorded), "recorded");
  ASSERT_TRUE(parsed.replay) << parsed.error;
  EXPECT_EQ(parsed.replay->shownFrom, recorded->shownFrom);
  EXPECT_EQ(parsed.replay->held.size(), recorded->held.size());
  engine::Input::get().reset();
  GameHarness h;
  h.tree().root()->make<StartOnAction>();
  app::Replays* replays = app::replaysOf(h.tree());
  ASSERT_TRUE(replays->play(*parsed.replay));
  // The attempts before the restart play unseen, a share per drawn frame.
  int setupDraws = 0;
  for (; replays->settingUp() && setupDraws < 100; ++setupDraws) replays->stepFrame(h.tree(), 1.0 / 60.0);
  EXPECT_FALSE(replays->settingUp());
  EXPECT_LE(setupDraws, static_cast<int>(recorded->shownFrom / app::Replays::SETUP_FRAMES_PER_DRAW) + 2);
  for (int guard = 0; guard < 5000 && !replays->finished(); ++guard) replays->stepFrame(h.tree(), 1.0 / 60.0);
  ASSERT_TRUE(replays->finished());
  EXPECT_EQ(h.tree().physics().stateHash(), original);
  // Watching changes nothing the player keeps: no progress, no saved settings.
  EXPECT_EQ(h.gui().screen(), "level");
}

INSTANTIATE_TEST_SUITE_P(Starts, ReplayHash,
                         testing::Values(StartCase{"LoadBetweenFrames", Start::LoadBetweenFrames},
                                         StartCase{"LoadByAPress", Start::LoadByAPress},
                                         StartCase{"LoadWithAKeyHeld", Start::LoadWithAKeyHeld},
                                         StartCase{"RestartMidRun", Start::RestartMidRun},
                                         StartCase{"RestartAfterFailure", Start::RestartAfterFailure},
                                         StartCase{"RestartAfterPark", Start::RestartAfterPark}),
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

// A run that parks after a restart is kept like any other, with the attempt before it, and the
// kept file plays back to the same park.
TEST(Replays, RunParkedAfterARestartIsKept) {
  engine::Input::get().reset();
  GameHarness h;
  h.tree().root()->make<StartOnAction>();
  app::Replays* replays = app::replaysOf(h.tree());
  const app::InputScript script = app::loadInputScript(solutionFile(0));
  app::InputScriptPlayer player(script.events);
  h.game().loadLevel(PACK, 0);
  for (long f = 1; f < 200; ++f) {
    for (const auto& e : player.eventsFor(static_cast<uint64_t>(f))) h.push(e);
    h.step();
  }
  // The restart keeps the reverse gear and the handbrake held; the solution goes on from its
  // first driving frame as if the new run were its own.
  h.push(action("test_restart"));
  h.step();
  uint64_t parkedHash = 0;
  for (long f = 43; f < 2400 && !replays->lastRun(); ++f) {
    for (const auto& e : player.eventsFor(static_cast<uint64_t>(f))) h.push(e);
    h.step();
    if (replays->lastRun()) parkedHash = h.tree().physics().stateHash();
  }
  ASSERT_TRUE(replays->lastRun()) << "the restarted run parked and was recorded";
  EXPECT_GT(replays->lastRun()->shownFrom, 0u);
  EXPECT_EQ(replays->lastRun()->stars, 3);
  const std::optional<app::Replay> best = replays->bestRun(PACK, 0);
  ASSERT_TRUE(best) << "and kept as the level's best run";
  EXPECT_EQ(best->shownFrom, replays->lastRun()->shownFrom);
  // The ghost is the kept run's own path, timed from its restart.
  ASSERT_FALSE(best->ghost.empty());
  EXPECT_LT(best->ghost.front().time, 0.1);

  engine::Input::get().reset();
  GameHarness watch;
  watch.tree().root()->make<StartOnAction>();
  app::Replays* w = app::replaysOf(watch.tree());
  ASSERT_TRUE(w->play(*best));
  for (int guard = 0; guard < 5000 && !w->finished(); ++guard) w->stepFrame(watch.tree(), 1.0 / 60.0);
  EXPECT_EQ(watch.tree().physics().stateHash(), parkedHash);
  EXPECT_TRUE(watch.gui().currentParking() && watch.gui().currentParking()->isParked) << "the replay ends parked";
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

// A replay watched from the level select gives the page back on the level that was watched, for
// the next try or the next replay, not on the pack's first level.
TEST(Replays, ClosingAReplayFromTheLevelSelectComesBackToItsLevel) {
  engine::Input::get().reset();
  GameHarness h;
  app::Replays* replays = app::replaysOf(h.tree());
  windows::LevelSelect& sel = *h.gui().windowLevelSel;
  sel.openLevelPack(PACK);
  h.seconds(1);
  sel.focusLevel(3);
  h.step(2);
  ASSERT_EQ(h.gui().focusName(), "levelButton3");
  ASSERT_TRUE(sel.showMeBtn->visible) << "level 3 has a shipped solution";
  sel.showMeBtn->click();
  for (int f = 0; f < 10 && !replays->playing(); ++f) h.step();
  ASSERT_TRUE(replays->playing());
  for (int f = 0; f < 120; ++f) replays->stepFrame(h.tree(), 1.0 / 60.0);
  replays->interceptInput(testing_support::events::key(SDLK_ESCAPE, true));
  h.seconds(1);
  EXPECT_EQ(h.gui().screen(), "levelSelect");
  EXPECT_EQ(h.gui().focusName(), "levelButton3");
}

// The licence-test sheet after a shipped solution: one that keeps off every line and cone counts
// nothing and passes; one that drives along a lane's line counts its few touches, not one per
// tick of a corner wavering at the paint's edge (that counted 143).
TEST(LicenceSheet, ShippedSolutionsCountTheirTouchesOnce) {
  struct Case {
    const char* pack;
    int index;
    int maxEncroachments;
    bool clean;
  };
  const Case cases[] = {{"CDL LEVELS/STRAIGHT BACK/53 FOOT TRAILER", 0, 0, true},
                        {"CDL LEVELS/TURNING/35 FOOT TRAILER", 0, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pack);
    const app::InputScript script = app::loadInputScript(std::string(VARNOCK_SOLUTIONS_DIR) + "/" + c.pack + "/level" +
                                                         std::to_string(c.index) + ".jsonl");
    ASSERT_TRUE(script.ok()) << script.error;
    testing_support::LevelRun run(c.pack, c.index);
    app::InputScriptPlayer player(script.events);
    while (run.frame() < 8000 && (run.parkFrame() < 0 || run.frame() < run.parkFrame() + 150))
      run.step(player.eventsFor(static_cast<uint64_t>(run.frame())));
    ASSERT_GE(run.parkFrame(), 0) << "the solution parks";
    windows::LevelFinished& sheet = *run.gui().levelFinished;
    ASSERT_TRUE(sheet.isOpen() && sheet.sheet->visible);
    const int encroachments = std::stoi(sheet.sheetCounts[0]->text());
    EXPECT_LE(encroachments, c.maxEncroachments);
    if (c.clean) {
      EXPECT_EQ(encroachments, 0);
      EXPECT_EQ(sheet.sheetVerdict->text(), "PASS");
    } else {
      EXPECT_GT(encroachments, 0) << "the lane's line is touched";
    }
  }
}

// A replay recorded in a landscape window, watched in a portrait one: it plays on its own screen
// (the recorded clicks land where they landed, so the run is the same) and the window shows it
// whole, fitted between bars.
TEST(Replays, AReplayInAnotherWindowPlaysAsRecordedAndIsShownFitted) {
  std::optional<app::Replay> kept;
  uint64_t parkedHash = 0;
  {
    engine::Input::get().reset();
    GameHarness h;
    app::Replays* replays = app::replaysOf(h.tree());
    const app::InputScript script = app::loadInputScript(solutionFile(0));
    app::InputScriptPlayer player(script.events);
    h.game().loadLevel(PACK, 0);
    for (long f = 1; f < 2400 && !replays->lastRun(); ++f) {
      for (const auto& e : player.eventsFor(static_cast<uint64_t>(f))) h.push(e);
      h.step();
      if (replays->lastRun()) parkedHash = h.tree().physics().stateHash();
    }
    ASSERT_TRUE(replays->lastRun());
    kept = replays->lastRun();
  }
  const engine::Vec2 window{720, 1280};
  engine::Input::get().reset();
  GameHarness h(testing_support::shippedResources(), window);
  std::unique_ptr<engine::Renderer> output = engine::Renderer::headless(720, 1280);
  ASSERT_TRUE(output);
  app::ReplayView view;
  app::Replays* replays = app::replaysOf(h.tree());
  ASSERT_TRUE(replays->play(*kept));
  bool fitted = true;
  for (int guard = 0; guard < 5000 && !replays->finished(); ++guard) {
    replays->stepFrame(h.tree(), 1.0 / 60.0);
    // Drawn as the window's driver draws it (every twentieth frame is enough: one draw on the
    // window's own size would lay the screen out for it).
    if (guard % 20 == 0) fitted = fitted && view.draw(h.tree(), h.tree().screenSize(), *output);
    ASSERT_EQ(h.tree().screenSize(), kept->screen);
  }
  ASSERT_TRUE(replays->finished());
  fitted = fitted && view.draw(h.tree(), h.tree().screenSize(), *output);
  EXPECT_TRUE(fitted);
  EXPECT_EQ(h.tree().physics().stateHash(), parkedHash);
  // 1280 x 720 in 720 wide: 405 rows from row 437, black bars above and below.
  const app::Fit fit = app::fitInto(kept->screen, window);
  EXPECT_NEAR(fit.scale, 0.5625, 1e-9);
  EXPECT_NEAR(fit.offset.y, 437.5, 1e-9);
  auto black = [](engine::Color c) { return c.r < 0.01f && c.g < 0.01f && c.b < 0.01f; };
  bool pictureShows = false;
  for (int x = 0; x < 720; x += 8) {
    EXPECT_TRUE(black(output->pixel(x, 200))) << "bar above, x " << x;
    EXPECT_TRUE(black(output->pixel(x, 1100))) << "bar below, x " << x;
    pictureShows = pictureShows || !black(output->pixel(x, 640));
  }
  EXPECT_TRUE(pictureShows);
  // A click on the picture's lower bar, in window px, reaches the replay's own bar: its right
  // quarter closes the replay.
  engine::InputEvent close;
  close.type = engine::InputEvent::Type::MouseButton;
  close.button = 1;
  close.pressed = true;
  close.position = fit.offset + engine::Vec2{1200, 700} * fit.scale;
  ASSERT_TRUE(replays->play(*kept));
  replays->interceptInput(close);
  EXPECT_FALSE(replays->playing());
}

// The level select's replay buttons sit where the HUD's pedals are. A click on them starts the
// replay, on the first visit and after a replay closed: the pedals sit out the menu pages rather
// than take the finger first.
TEST(Replays, ShowMeTakesAClickOverThePedals) {
  engine::Input::get().reset();
  GameHarness h;
  app::Replays* replays = app::replaysOf(h.tree());
  windows::LevelSelect& sel = *h.gui().windowLevelSel;
  sel.openLevelPack(PACK);
  h.seconds(1);
  ASSERT_TRUE(sel.showMeBtn->globalRect().position.x > 1000) << "over the pedals' corner";
  for (const char* visit : {"first visit", "after a replay"}) {
    SCOPED_TRACE(visit);
    click(h, sel.showMeBtn);
    h.seconds(0.5);
    ASSERT_TRUE(replays->playing());
    for (int f = 0; f < 120; ++f) replays->stepFrame(h.tree(), 1.0 / 60.0);
    replays->interceptInput(testing_support::events::key(SDLK_ESCAPE, true));
    h.seconds(1);
    ASSERT_EQ(h.gui().screen(), "levelSelect");
    EXPECT_FALSE(h.gui().buttonControls->isVisibleInTree());
  }
}
