// The main scene's root: owns the level in play, loads levels by pack and index, restarts them,
// names them on the HUD, shows their information before the clock and reports broken files.
#pragma once

#include <string>

#include "engine/node2d.h"
#include "engine/weak.h"

namespace hud {
class GUI;
}
namespace world {
class BacklightGradient;
}

namespace game {

class Level;

class Game : public engine::Node2D {
 public:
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
  // The glow around the rig in the cab view (a child of the game scene).
  engine::Weak<world::BacklightGradient> backlightGradient;

  // Loads the level; with an empty pack or the index -1 restarts the level in play.
  void loadLevel(const std::string& levelPack = "", int levelID = -1);
  // Restarts the level in play; does nothing when none is.
  void restartLevel();
  // Resets the level in play.
  void resetLevel();

  // Number of level files read so far (a restart reads none).
  int filesRead() const { return filesRead_; }

  hud::GUI* gui() const;

  void ready() override;

 private:
  int filesRead_ = 0;
};

}  // namespace game
