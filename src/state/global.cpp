#include "state/global.h"

#include <SDL_platform.h>

#include <cstdlib>
#include <ctime>

#include "engine/files.h"
#include "engine/log.h"

#ifndef VARNOCK_EULA_URL
#define VARNOCK_EULA_URL "https://varnock.example/eula"
#endif

namespace state {
namespace {
Global* g_instance = nullptr;
std::string& renderDriverName() {
  static std::string name = "none";
  return name;
}
}  // namespace

Global::Global() : engine::Node("Global") {
  g_instance = this;
  // The global node keeps running on the menus, where the game is paused.
  pauseMode = engine::PauseMode::Always;
}

Global::~Global() {
  if (g_instance == this) g_instance = nullptr;
}

Global& Global::get() { return *g_instance; }
Global* Global::instance() { return g_instance; }

std::string Global::levelsFilesPath() const { return engine::files::resourcePath("Resources/levels"); }

std::string Global::saveFilePath() const {
  auto dir = engine::files::userDataDir();
  return dir ? engine::files::joinPath(*dir, "save_file.bin") : std::string();
}

std::string Global::saveFilePathTemp() const {
  auto dir = engine::files::userDataDir();
  return dir ? engine::files::joinPath(*dir, "save_file.temp.bin") : std::string();
}

std::string Global::EULA_URL() { return VARNOCK_EULA_URL; }
std::string Global::WRITE_FEEDBACK_URL() { return std::string("mailto://") + VARNOCK_SUPPORT_EMAIL; }

void Global::loadLevelsList() { levelFiles = state::loadLevelsList(levelsFilesPath()); }

void Global::reset_progress() {
  savegame.set_save_var("lastPlayedLevel", -1, false);
  savegame.set_save_var("lastPlayedLevelPack", "", false);
  SaveValue progress = SaveValue::object();
  for (const auto& [pack, files] : levelFiles) {
    SaveValue entries = SaveValue::object();
    for (const auto& file : files) entries[file] = {{"stars", 0}, {"score", 0}, {"rewarded", false}};
    progress[pack] = std::move(entries);
  }
  savegame.set_save_var("levelProgress", std::move(progress), false);
  save();
}

void Global::init_save() {
  SaveValue fresh = SaveValue::object();
  fresh["init"] = true;
  fresh["version"] = SAVEGAME_VERSION;
  fresh["installTime"] = static_cast<long long>(std::time(nullptr));
  fresh["steeringReturn"] = false;
  fresh["GPSAutoSignIn"] = false;
  fresh["player_id"] = "";
  fresh["player_name"] = "";
  fresh["player_display_name"] = "";
  fresh["lastReviewRequest"] = -1;
  fresh["ratedGame"] = -1;
  fresh["complexityPolled"] = false;
  fresh["haptic"] = true;
  fresh["mute"] = false;
  fresh["controlsButtons"] = false;
  fresh["controlsMode"] = "gestures";
  fresh["lastPlayedLevel"] = -1;
  fresh["lastPlayedLevelPack"] = "";
  fresh["sharedShapshotEnabled"] = true;
  savegame.replaceRecord(std::move(fresh));
  reset_progress();
  save();
}

void Global::load_save() {
  // No save file yet: every run starts from a fresh record in memory.
  init_save();
}

void Global::save() {
  if (savegame.record().empty()) return;
}

bool Global::is_desktop() {
  std::string p = platformName();
  return p == "Windows" || p == "OSX" || p == "X11";
}

std::string Global::platformName() {
  std::string sdl = SDL_GetPlatform();
  if (sdl == "Linux" || sdl == "FreeBSD" || sdl == "OpenBSD" || sdl == "NetBSD") return "X11";
  if (sdl == "Mac OS X") return "OSX";
  return sdl;
}

void Global::debug_log(const std::string& message) { engine::log::line(message); }

void Global::setRenderDriverName(std::string name) { renderDriverName() = std::move(name); }

void Global::ready() {
  debug_log("OpenGL driver: " + renderDriverName());
  const char* user = std::getenv("USERNAME");
  debug_log(user ? std::string("[USERNAME]: ") + user : std::string("[USERNAME]: not available/not set"));
  loadLevelsList();
  savegame.setSaveHook([this] { save(); });
}

void Global::process(double) {
  // The save record is read on the frame after start, once the main scene has registered itself.
  if (saveLoaded_) return;
  saveLoaded_ = true;
  load_save();
}

}  // namespace state
