// The main scene's root: owns the level in play and the run of it, loads levels by pack and
// index, restarts them, and announces what the interface shows (a new run, a file that does not
// load). It never reaches into the interface.
#pragma once

#include <string>

#include "engine/node2d.h"
#include "engine/signal.h"
#include "engine/weak.h"

namespace engine {
class CanvasModulate;
}
namespace services {
class GPS;
class GameCenter;
}  // namespace services
namespace world {
class BacklightGradient;
}

namespace game {

class Level;
struct LoadedLevel;
class RunState;

class Game : public engine::Node2D {
 public:
  // Game time scale while fast-forward is on.
  static constexpr double FAST_SPEED = 1.8;

  Game();
  ~Game() override;

  // Level in play relative to the level root ("" while none is in play).
  std::string currentLevelPath;
  // Pack path and index of the level last requested.
  std::string currentLevelPack;
  int currentLevelID = -1;
  engine::Weak<Level> currentLevel;
  // Copy of the level's go-out switch, written by the level when it starts.
  bool GOALsEnabled = false;
  // The glow around the rig in the cab view, and the colour filter that darkens the scene around
  // the cab (children of the game scene).
  engine::Weak<world::BacklightGradient> backlightGradient;
  engine::Weak<engine::CanvasModulate> ambient;
  // The games-service and Game Center nodes (children of the game scene).
  engine::Weak<services::GPS> gps;
  engine::Weak<services::GameCenter> gameCenter;
  // Fast-forward lasts across pauses, restarts and level changes; the clock counts every second
  // tick while it is on.
  bool fastForward = false;
  bool fastForwardTimeSkip = false;

  // A replay is being watched: the run is played from a recording, not driven, and nothing of it
  // is recorded (no progress, no new replay).
  bool replaying = false;
  // What the player asked to watch: the best recorded run of a level, the run just finished, or
  // the level's shipped solution ("show me").
  enum class ReplayKind { Best, LastRun, Solution };
  struct ReplayRequest {
    ReplayKind kind = ReplayKind::Best;
    std::string pack;
    int index = 0;
  };
  // The interface asks for a replay; the driver, which owns the frames, answers.
  void requestReplay(ReplayKind kind, const std::string& pack, int index) { replayRequested.emit({kind, pack, index}); }
  engine::Signal<ReplayRequest> replayRequested;

  // The run in play: a fresh one at every level start and restart; null before the first level
  // and after a level failed to load.
  RunState* run() const;

  // Loads the level; with an empty pack or the index -1 restarts the level in play.
  void loadLevel(const std::string& levelPack = "", int levelID = -1);
  // Takes the level in play away (its rig leaves the physics world at once), so that the next
  // loadLevel reads the file afresh even for the same level.
  void unloadLevel();
  // Plays a level file from outside the catalogue (--level-file). A file that does not load is
  // announced like a catalogue level that does not load.
  void playLevelFile(const std::string& file);
  // Reads the level in play's file again and starts it anew (F5, for level authors). A file
  // that no longer loads leaves the level in play as it was and announces why; false then, and
  // when no level is in play.
  bool reloadLevel();
  // The file the level in play was read from: under the level root, or a --level-file.
  const std::string& currentLevelFile() const { return currentLevelFile_; }
  // Restarts the level in play; does nothing when none is.
  void restartLevel();
  // Resets the level in play.
  void resetLevel();
  // Unpauses the game and (re)starts the run's clock.
  void startTimer();
  // Fast-forward on or off: the game time scale and the physics tick rate follow.
  void setFastForward(bool on);

  // A new run is in play, its truck and bay registered; `restart` when the level in play started
  // again. The interface resets its view and shows the level's information.
  engine::Signal<bool> runStarted;
  // The level file at this path (relative to the level root) did not load.
  engine::Signal<std::string> levelLoadFailed;

  // The level in play's file no longer loads (a reload); the text says why. The level goes on.
  engine::Signal<std::string> levelReloadFailed;
  // Number of level files read so far (a restart reads none).
  int filesRead() const { return filesRead_; }

  void ready() override;

 private:
  // Retires the run in play and makes a fresh one for the level.
  void beginRun(const Level& level);
  void endRun();

  // Makes a loaded level the one in play; `target` is its path relative to the level root (or
  // the outside file itself), `file` the file it came from.
  void enterLevel(LoadedLevel& loaded, const std::string& target, const std::string& file, bool showInfo);
  int filesRead_ = 0;
  std::string currentLevelFile_;
  engine::Weak<RunState> run_;
};

}  // namespace game
