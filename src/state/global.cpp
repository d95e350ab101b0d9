#include "state/global.h"

#include <SDL_platform.h>

#include <cstdlib>

#include "engine/files.h"
#include "engine/input.h"
#include "engine/log.h"
#include "state/gamepad_bindings.h"

#ifndef VARNOCK_EULA_URL
#define VARNOCK_EULA_URL "https://varnock.example/eula"
#endif

namespace state {
namespace {
Global* g_instance = nullptr;
std::string& renderDriverName() {
  static std::string name;
  return name;
}
}  // namespace

const char* inputSourceName(InputSource source) {
  switch (source) {
    case InputSource::Gamepad: return "gamepad";
    case InputSource::Screen: return "screen";
    case InputSource::Keyboard: break;
  }
  return "keyboard";
}

Global::Global() : engine::Node("Global") {
  g_instance = this;
  // The global node keeps running on the menus, where the game is paused.
  pauseMode = engine::PauseMode::Always;
}

Global::~Global() {
  // Quitting waits for the last save.
  waitForSaves();
  if (g_instance == this) g_instance = nullptr;
}

Global& Global::get() { return *g_instance; }
Global* Global::instance() { return g_instance; }

std::string Global::levelsFilesPath() const { return engine::files::resourcePath("Resources/levels"); }

std::string Global::saveFilePath() const {
  auto dir = engine::files::userDataDir();
  return dir ? engine::files::joinPath(*dir, SAVE_FILE_NAME) : std::string();
}

std::string Global::saveFilePathTemp() const {
  auto dir = engine::files::userDataDir();
  return dir ? engine::files::joinPath(*dir, SAVE_FILE_TEMP_NAME) : std::string();
}

std::string Global::EULA_URL() { return VARNOCK_EULA_URL; }
std::string Global::WRITE_FEEDBACK_URL() { return std::string("mailto://") + VARNOCK_SUPPORT_EMAIL; }

double Global::get_gamepad_custom(int type) const {
  const SaveValue& saved = savegame.get_save_var(GAMEPAD_SETUP_KEY);
  if (isGamepadSetupShaped(saved)) return readGamepadSetup(type, saved, engine::Input::get());
  static const SaveValue defaults = defaultGamepadSetup();
  return readGamepadSetup(type, defaults, engine::Input::get());
}

double Global::get_gamepad_custom_direct(int type, const SaveValue& setup) const {
  return readGamepadSetup(type, setup, engine::Input::get());
}

void Global::loadLevelsList() { levelFiles = state::loadLevelsList(levelsFilesPath()); }

bool Global::is_desktop() {
  std::string p = platformName();
  return p == "Windows" || p == "OSX" || p == "X11";
}

namespace {
std::string& platformOverride() {
  static std::string name;
  return name;
}
}  // namespace

void Global::setPlatformName(std::string name) { platformOverride() = std::move(name); }

std::string Global::platformName() {
  if (!platformOverride().empty()) return platformOverride();
  std::string sdl = SDL_GetPlatform();
  if (sdl == "Linux" || sdl == "FreeBSD" || sdl == "OpenBSD" || sdl == "NetBSD") return "X11";
  if (sdl == "Mac OS X") return "OSX";
  return sdl;
}

void Global::debug_log(const std::string& message) { engine::log::line(message); }

void Global::setRenderDriverName(std::string name) {
  renderDriverName() = std::move(name);
  // A window's renderer is made while the scene is built, so its name may come after ready.
  if (g_instance && g_instance->isReady()) debug_log("OpenGL driver: " + renderDriverName());
}

void Global::ready() {
  if (!renderDriverName().empty()) debug_log("OpenGL driver: " + renderDriverName());
  // Desktops seldom set USERNAME; its absence is normal and not worth a line.
  if (const char* user = std::getenv("USERNAME")) debug_log(std::string("[USERNAME]: ") + user);
  loadLevelsList();
  savegame.setSaveHook([this] { save(); });
}

void Global::process(double) {
  logFailedWrites();
  // The save record is read on the frame after start, once the main scene has registered itself.
  if (saveLoaded_) return;
  saveLoaded_ = true;
  load_save();
}

}  // namespace state
