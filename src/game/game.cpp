#include "game/game.h"

#include "engine/log.h"
#include "engine/scene_tree.h"
#include "game/level.h"
#include "game/level_label.h"
#include "game/level_loader.h"
#include "controls/tap_area.h"
#include "hud/gui.h"
#include "sound/sfx.h"
#include "state/global.h"
#include "windows/popup_window.h"

namespace game {

Game::Game() : engine::Node2D("game") {}
Game::~Game() = default;

hud::GUI* Game::gui() const {
  auto* g = state::Global::instance();
  return g ? g->gui.get() : nullptr;
}

void Game::ready() {
  if (auto* g = state::Global::instance()) g->game = this;
}

void Game::loadLevel(const std::string& levelPack, int levelID) {
  engine::log::line("loading level " + levelPack + " id " + std::to_string(levelID));
  auto* global = state::Global::instance();
  if (global && global->sfx) {
    global->sfx->stopEngineSFX();
    global->sfx->startEngine();
  }

  std::string target = currentLevelPath;
  if (!levelPack.empty() && levelID != -1) {
    currentLevelPack = levelPack;
    currentLevelID = levelID;
    target = levelTargetPath(levelPack, levelID);
  }
  hud::GUI* g = gui();

  if (target == currentLevelPath) {
    // Same level: reset in place, no file is read.
    if (g) {
      g->currentLevelTime = 0;
      g->currentNumGoals = 0;
      g->updateGoals();
      g->timerTF->setText("00:00");
      g->tapArea->reset();
    }
    resetLevel();
    if (auto* t = tree()) t->setPaused(false);
    if (g) g->startTimer();
    return;
  }

  if (auto* old = currentLevel.get()) old->destroy();
  currentLevel.reset();
  currentLevelPath.clear();

  std::string file = global ? global->levelsFilesPath() + "/" + target : target;
  LoadedLevel loaded = global ? loadLevelIn(global->levelsFilesPath(), target) : loadLevelFile(file);
  ++filesRead_;
  if (!loaded.level) {
    engine::log::line("MISSING LEVEL FILE: " + file);
    if (!loaded.error.empty()) engine::log::line(loaded.error);
    if (g) {
      g->popup->showMessage(levelLoadFailureNotice(target), "");
      // The level-select page opens when the notice is dismissed; until it exists, nothing does.
      g->popup->closed.connect([] { engine::log::line("level select requested"); },
                               engine::CONNECT_ONESHOT | engine::CONNECT_DEFERRED);
    }
    return;
  }

  currentLevelPath = target;
  Level* level = add(std::move(loaded.level));
  currentLevel = level;

  if (g) {
    g->currentLevelTime = 0;
    g->currentNumGoals = 0;
    g->updateGoals();
    g->timerTF->setText("00:00");
    bool hasInfo = !level->info.empty() && level->info != defaultInfoText;
    if (hasInfo) {
      g->popup->showLevelInfo();
      engine::Weak<hud::GUI> weakGui(g);
      g->popup->closed.connect(
          [weakGui] {
            if (auto* gg = weakGui.get()) gg->startTimer();
          },
          engine::CONNECT_ONESHOT | engine::CONNECT_DEFERRED);
    } else {
      g->startTimer();
    }
    g->levelID->setText(levelLabel(target, levelID, g->levelID->text()));
  }
}

void Game::restartLevel() {
  if (currentLevelPath.empty()) return;
  auto* global = state::Global::instance();
  if (global && global->sfx) global->sfx->stopEngineSFX();
  loadLevel(currentLevelPath, -1);
}

void Game::resetLevel() {
  if (auto* level = currentLevel.get()) level->reset();
}

}  // namespace game
