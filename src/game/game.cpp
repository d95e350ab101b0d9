#include "game/game.h"

#include "engine/canvas_modulate.h"
#include "engine/log.h"
#include "engine/scene_tree.h"
#include "game/level.h"
#include "game/level_label.h"
#include "game/level_loader.h"
#include "game/run_state.h"
#include "sound/sfx.h"
#include "state/global.h"

namespace game {

Game::Game() : engine::Node2D("game") {}
Game::~Game() = default;

void Game::ready() {
  if (auto* g = state::Global::instance()) g->game = this;
}

RunState* Game::run() const { return run_.get(); }

void Game::endRun() {
  if (RunState* old = run_.get()) {
    old->retire();
    old->leaveTreeAndFree();
  }
  run_.reset();
}

void Game::beginRun(const Level& level) {
  endRun();
  // Every run starts on a whole physics tick, so a replay of it ticks where it did.
  if (auto* t = tree()) t->resetTickPhase();
  RunState::Limits limits;
  limits.maxTime = level.maxTime;
  limits.maxGoals = level.maxGoals;
  limits.maxImpacts = level.maxImpacts;
  limits.goalsEnabled = level.GOALsEnabled;
  run_ = make<RunState>(limits);
}

void Game::startTimer() {
  if (RunState* r = run_.get())
    r->startTimer();
  else if (auto* t = tree())
    t->setPaused(false);
}

void Game::setFastForward(bool on) {
  fastForward = on;
  if (auto* t = tree()) t->setTimeScale(on ? FAST_SPEED : 1.0);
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

  if (target == currentLevelPath && currentLevel) {
    // Same level: a fresh run on the level in place, no file is read.
    beginRun(*currentLevel.get());
    resetLevel();
    runStarted.emit(true);
    startTimer();
    return;
  }

  unloadLevel();

  std::string file = global ? global->levelsFilesPath() + "/" + target : target;
  LoadedLevel loaded = global ? loadLevelIn(global->levelsFilesPath(), target) : loadLevelFile(file);
  ++filesRead_;
  if (!loaded.level) {
    engine::log::error("MISSING LEVEL FILE: " + file);
    if (!loaded.error.empty()) engine::log::error(loaded.error);
    levelLoadFailed.emit(target);
    return;
  }
  enterLevel(loaded, target, file, true);
}

void Game::unloadLevel() {
  // The old level leaves the physics world now, so the new one never meets it; it is freed at
  // the end of the frame.
  endRun();
  if (auto* old = currentLevel.get()) old->leaveTreeAndFree();
  currentLevel.reset();
  currentLevelPath.clear();
  currentLevelFile_.clear();
}

void Game::enterLevel(LoadedLevel& loaded, const std::string& target, const std::string& file, bool showInfo) {
  currentLevelPath = target;
  currentLevelFile_ = file;
  beginRun(*loaded.level);
  // The level starts inside this call: it takes over its limits, spawns the rig and sizes the bay.
  Level* level = add(std::move(loaded.level));
  currentLevel = level;
  runStarted.emit(false);
  const bool hasInfo = showInfo && !level->info.empty() && level->info != defaultInfoText;
  // With information the clock waits until the player dismisses it.
  if (!hasInfo) startTimer();
}

void Game::playLevelFile(const std::string& file) {
  engine::log::line("loading level file " + file);
  auto* global = state::Global::instance();
  if (global && global->sfx) {
    global->sfx->stopEngineSFX();
    global->sfx->startEngine();
  }
  // No pack: nothing after it to continue with, and no progress of a catalogue level is touched.
  currentLevelPack.clear();
  currentLevelID = -1;
  unloadLevel();
  LoadedLevel loaded = loadLevelFile(file);
  ++filesRead_;
  if (!loaded.level) {
    engine::log::error("MISSING LEVEL FILE: " + file);
    if (!loaded.error.empty()) engine::log::error(loaded.error);
    levelLoadFailed.emit(file);
    return;
  }
  enterLevel(loaded, file, file, true);
}

bool Game::reloadLevel() {
  if (!currentLevel || currentLevelFile_.empty()) return false;
  const std::string file = currentLevelFile_;
  const std::string target = currentLevelPath;
  auto* global = state::Global::instance();
  // A catalogue level is read through the same fence as when it was chosen.
  const bool inCatalogue = global && file == global->levelsFilesPath() + "/" + target;
  LoadedLevel loaded = inCatalogue ? loadLevelIn(global->levelsFilesPath(), target) : loadLevelFile(file);
  ++filesRead_;
  if (!loaded.level) {
    const std::string why = file + ": " + (loaded.error.empty() ? std::string("the level does not load") : loaded.error);
    engine::log::warning("level not reloaded: " + why);
    levelReloadFailed.emit(why);
    return false;
  }
  engine::log::line("level reloaded: " + file);
  if (global && global->sfx) {
    global->sfx->stopEngineSFX();
    global->sfx->startEngine();
  }
  unloadLevel();
  // The author has read the information already; the level runs at once.
  enterLevel(loaded, target, file, false);
  return true;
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
