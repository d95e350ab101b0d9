#include "app/trace.h"

#include "app/main_scene.h"
#include "app/replays.h"

#include <filesystem>

#include "engine/audio.h"
#include "engine/camera2d.h"
#include "engine/log.h"
#include "game/game.h"
#include "game/level.h"
#include "controls/slider.h"
#include "hud/gui.h"
#include "sound/sfx.h"
#include "state/global.h"
#include "vehicle/trace_rig.h"
#include "vehicle/truck.h"
#include "vehicle/truck_trailer.h"
#include "windows/popup_window.h"
#include "windows/window_title.h"
#include "world/parking.h"

namespace app {

namespace {

// What sounds: the files started this frame, the engine's sample and loudness (null while it is
// silent) and whether the reversing beeper runs.
nlohmann::ordered_json traceSounds(const sound::Sfx* sfx, const std::vector<std::string>& started) {
  nlohmann::ordered_json s;
  s["started"] = started;
  s["engine"] = nullptr;
  if (sfx && sfx->engineSound.playing())
    s["engine"] = {{"sample", std::filesystem::path(sfx->engineSound.stream()).stem().string()},
                   {"volume", sfx->engineSound.volumeDb()}};
  s["backing"] = sfx && sfx->backingSound.playing();
  return s;
}

}  // namespace

nlohmann::ordered_json traceFrame(const engine::SceneTree& tree, const std::vector<std::string>& started) {
  nlohmann::ordered_json j;
  j["frame"] = tree.frameCount();
  j["time"] = tree.gameTime();
  j["paused"] = tree.paused();
  // The view: how much of the level a screen shows, and where.
  if (const engine::Camera2D* cam = engine::Camera2D::currentOf(&tree)) {
    const engine::Vec2 at = cam->globalPosition();
    j["camera"] = {{"zoom", cam->zoom.x}, {"x", at.x}, {"y", at.y}};
  }
  auto* global = state::Global::instance();
  game::Game* game = global ? global->game.get() : nullptr;
  hud::GUI* gui = global ? global->gui.get() : nullptr;
  if (game) {
    j["levelPath"] = game->currentLevelPath;
  }
  if (gui) {
    // The page or window on top and its focused button, so the menus can be followed from outside.
    j["screen"] = gui->screen();
    j["focus"] = gui->focusName();
    j["menuPath"] = gui->windowTitle->path;
    j["levelLabel"] = gui->levelID->text();
    j["clock"] = gui->currentLevelTime();
    j["goals"] = gui->currentNumGoals();
    j["score"] = gui->currentScore();
    j["maxScore"] = gui->maxScore();
    j["stars"] = gui->currentNumStars();
    j["comment"] = gui->levelFinComment();
    j["lives"] = gui->currentNumLifes();
    j["fastForward"] = gui->fastForward();
    // The controls, so every scheme can be checked from outside.
    j["controlsMode"] = gui->controlsMode();
    j["last_horizontal_action_type"] = state::inputSourceName(global->last_horizontal_action_type);
    j["last_vertical_action_type"] = state::inputSourceName(global->last_vertical_action_type);
    j["steeringSlider"] = gui->steeringSlider->getPercent();
    j["gasSlider"] = gui->gasSlider->getPercent();
    j["popup"] = {{"shown", gui->popup->shown()}, {"title", gui->popup->title()}, {"message", gui->popup->message()}};
    if (auto* truck = gui->currentTruck())
      if (auto* rig = truck->rig()) j["rig"] = vehicle::traceRig(*rig);
    if (auto* bay = gui->currentParking()) j["parking"] = bay->trace();
  }
  // The ghost of the best run and the reversing guide, and the replay being watched (null when none).
  if (const Replays* replays = replaysOf(tree)) {
    j["ghost"] = replays->traceGhost();
    j["guide"] = replays->traceGuide();
    j["replay"] = replays->traceReplay();
  }
  j["sounds"] = traceSounds(global ? global->sfx.get() : nullptr, started);
  return j;
}

TraceWriter::TraceWriter(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) engine::log::error("trace file cannot be opened: " + path);
}

TraceWriter::~TraceWriter() {
  if (file_) std::fclose(file_);
}

void TraceWriter::write(const engine::SceneTree& tree) {
  if (!file_) return;
  std::string line = traceFrame(tree, engine::Audio::takeStarted()).dump();
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), file_);
}

}  // namespace app
