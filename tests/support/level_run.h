// Plays one level the way `varnock --headless --level PACK INDEX --input FILE` does: the level
// starts after the first frame, and the scripted events of frame k go in just before the k-th
// frame (counted from 0). Shared by the solution tests and tools/autopilot, so what the autopilot
// recorded is replayed frame for frame. Header-only, like the harness it stands on.
#pragma once

#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/input.h"
#include "game/level.h"
#include "game_harness.h"
#include "hud/gui.h"
#include "vehicle/truck.h"
#include "windows/popup_window.h"
#include "world/parking.h"

namespace testing_support {

// How a scripted run of a level ended.
struct RunOutcome {
  // The bay reported a park / the truck is locked as parked.
  bool bayParked = false;
  bool truckParked = false;
  // The interface's judgement when the run ended.
  int stars = 0;
  int lives = 0;
  int maxLives = 0;
  // Level clock, whole seconds.
  int clock = 0;
  // The level's time limit for three stars, seconds.
  int maxTime = 0;
  // Frame (counted from 0) during which the park happened; -1 when it never did.
  long parkFrame = -1;
  // Frames run in all.
  long frames = 0;
  std::string comment;

  // Parked with three stars and every life kept.
  bool solved() const { return bayParked && truckParked && stars == 3 && lives == maxLives; }
};

class LevelRun {
 public:
  // Frames a replay runs on after the park, so a late fault (a roll out of the bay) still shows.
  static constexpr int FRAMES_AFTER_PARK = 60;

  LevelRun(const std::string& pack, int index) { harness_.game().loadLevel(pack, index); }
  // The same under a control scheme, chosen through the save record as a player would.
  LevelRun(const std::string& pack, int index, const std::string& controlsMode, bool pedalsInGestures = true,
           const std::string& resources = shippedResources())
      : harness_(resources) {
    harness_.global().set_save_var("controlsMode", controlsMode, false);
    harness_.global().set_save_var("gestures_btns", pedalsInGestures, false);
    harness_.gui().updateControls();
    harness_.game().loadLevel(pack, index);
  }

  GameHarness& harness() { return harness_; }
  // The frame the next step() runs, counted as the command line counts it.
  long frame() { return static_cast<long>(harness_.tree().frameCount()); }
  // Pushes this frame's events, then runs the frame; notes the frame the park happened in.
  void step(const std::vector<engine::InputEvent>& events = {}) {
    const long now = frame();
    for (const auto& e : events) harness_.push(e);
    harness_.step();
    if (parkFrame_ < 0 && bayParked()) parkFrame_ = now;
  }

  hud::GUI& gui() { return harness_.gui(); }
  vehicle::Truck* truck() { return gui().currentTruck(); }
  world::Parking* bay() { return gui().currentParking(); }
  bool bayParked() {
    world::Parking* b = bay();
    return b && b->isParked;
  }
  long parkFrame() const { return parkFrame_; }

  RunOutcome outcome() {
    RunOutcome o;
    o.bayParked = bayParked();
    vehicle::Truck* t = truck();
    o.truckParked = t && t->parked;
    hud::GUI& g = gui();
    o.stars = g.currentNumStars();
    o.lives = g.currentNumLifes();
    o.maxLives = g.maxNumLifes();
    o.clock = g.currentLevelTime();
    o.comment = g.levelFinComment();
    if (auto* gm = harness_.global().game.get())
      if (auto* level = gm->currentLevel.get()) o.maxTime = level->maxTime;
    o.parkFrame = parkFrame_;
    o.frames = frame();
    return o;
  }

 private:
  // Input state is process-wide: a run must not inherit keys an earlier run left held.
  struct FreshInput {
    FreshInput() { engine::Input::get().reset(); }
  };
  FreshInput freshInput_;
  GameHarness harness_;
  long parkFrame_ = -1;
};

// Replays a parsed script on a level until FRAMES_AFTER_PARK frames after the park, or until
// `maxFrames` frames have run; with a controlsMode, under that scheme; with a `screen` size, in a
// window of that size (window px) from the first frame.
inline RunOutcome replayScript(const std::string& pack, int index, const app::InputScript& script, long maxFrames,
                               const std::string& controlsMode = "", bool pedalsInGestures = true,
                               engine::Vec2 screen = {}) {
  LevelRun run = controlsMode.empty() ? LevelRun(pack, index) : LevelRun(pack, index, controlsMode, pedalsInGestures);
  if (screen.x > 0.0 && screen.y > 0.0) run.harness().resize(screen);
  app::InputScriptPlayer player(script.events);
  while (run.frame() < maxFrames) {
    if (run.parkFrame() >= 0 && run.frame() > run.parkFrame() + LevelRun::FRAMES_AFTER_PARK) break;
    run.step(player.eventsFor(static_cast<uint64_t>(run.frame())));
  }
  return run.outcome();
}

}  // namespace testing_support
