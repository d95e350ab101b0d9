// The one node that lives for the whole run: links to the main nodes, the save record, the level
// catalogue, the shared constants, the input-source markers and the log. Everyone reaches it
// through Global::get().
#pragma once

#include <string>

#include "engine/node.h"
#include "engine/weak.h"
#include "state/level_catalogue.h"
#include "state/save_record.h"

namespace game {
class Game;
}
namespace hud {
class GUI;
}
namespace sound {
class Sfx;
}

namespace state {

// Seconds: the rating request waits this long after the first start (36 hours).
constexpr int MIN_TIME_BEFORE_FIRST_REVIEW_RQST = 36 * 60 * 60;
// Seconds between two rating requests (5 days).
constexpr int MIN_TIME_BETWEEN_REVIEW_RQST = 5 * 24 * 60 * 60;
// Layout version of the save record.
constexpr double SAVEGAME_VERSION = 0.1005;
// Gamepad binding slots.
enum GamepadIndex { LEFT = 0, RIGHT = 1, GAS = 2, BRAKE = 3 };

class Global : public engine::Node {
 public:
  Global();
  ~Global() override;

  // The live instance; there is exactly one while the game runs (null before and after).
  static Global& get();
  static Global* instance();

  // Set by the nodes themselves when they start; never cleared.
  engine::Weak<game::Game> game;
  engine::Weak<hud::GUI> gui;
  engine::Weak<sound::Sfx> sfx;

  // The save record. Empty until load_save runs on the second frame.
  SaveRecord savegame;
  // Pack path -> file names in level-number order; built once at start.
  LevelCatalogue levelFiles;

  // Input source of the last steering and of the last gas/brake input:
  // "keyboard", "gamepad" or "screen".
  std::string last_horizontal_action_type = "keyboard";
  std::string last_vertical_action_type = "keyboard";

  // The level root: Resources/levels under the resource root.
  std::string levelsFilesPath() const;
  // The save files in the user-data folder ("" when there is no data folder).
  std::string saveFilePath() const;
  std::string saveFilePathTemp() const;
  // Outside links (build settings).
  static std::string EULA_URL();
  static std::string WRITE_FEEDBACK_URL();

  // The stored value itself (null included) when the key is present, else the fallback.
  SaveValue& get_save_var(const std::string& key, SaveValue& fallback) { return savegame.get_save_var(key, fallback); }
  SaveValue get_save_var(const std::string& key, const SaveValue& fallback = nullptr) const {
    return savegame.get_save_var(key, fallback);
  }
  void set_save_var(const std::string& key, SaveValue value, bool saveImmidiately = true) {
    savegame.set_save_var(key, std::move(value), saveImmidiately);
  }

  // Rebuilds levelFiles from the level root.
  void loadLevelsList();

  // The save record's life cycle. The file container arrives with the save file; until then the
  // record lives in memory and save() writes nothing.
  void init_save();
  void reset_progress();
  void load_save();
  void save();

  // True on Windows, macOS and Linux.
  static bool is_desktop();
  // "X11", "Windows", "OSX", "Android", "iOS" or the platform's own name.
  static std::string platformName();
  // One line to the program's log.
  static void debug_log(const std::string& message);

  // The name of the renderer's driver, logged at start; the driver sets it before the scene.
  static void setRenderDriverName(std::string name);

  void ready() override;
  void process(double dt) override;

 private:
  bool saveLoaded_ = false;
};

}  // namespace state
