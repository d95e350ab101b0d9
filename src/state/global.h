// The one node that lives for the whole run: links to the main nodes, the save record, the level
// catalogue, the shared constants, the input-source markers and the log. Everyone reaches it
// through Global::get().
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/node.h"
#include "engine/weak.h"
#include "state/cloud_save.h"
#include "state/level_catalogue.h"
#include "state/save_container.h"
#include "state/save_files.h"
#include "state/save_record.h"
#include "state/save_writer.h"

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
// The notice the migration to 0.1005 leaves for the start.
constexpr const char* GAMEPAD_NOTICE = "Gamepad controls are now available! Switch to it in settings.";
constexpr const char* GAMEPAD_NOTICE_TITLE = "Settings Menu";
// The system clock in seconds since 1970.
std::int64_t systemUnixTime();
// Where the last steering or gas/brake input came from; shown in logs and traces by its name.
enum class InputSource { Keyboard, Gamepad, Screen };
// "keyboard", "gamepad" or "screen".
const char* inputSourceName(InputSource source);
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

  // Input source of the last steering and of the last gas/brake input.
  InputSource last_horizontal_action_type = InputSource::Keyboard;
  InputSource last_vertical_action_type = InputSource::Keyboard;

  // A notice the save migration left while no GUI was registered; the GUI shows it and clears it.
  std::string pendingMessage;
  std::string pendingMessageTitle;

  // The games service's cloud copy of the record, pushed before every save; null when there is
  // none. Its owner clears this before it goes away.
  CloudSave* cloudSave = nullptr;
  // The passphrases of the save files: the build setting and, for old files, the machine id.
  SavePassphrases savePassphrases = defaultPassphrases();
  // Seconds since 1970 for installTime; tests replace it.
  std::function<std::int64_t()> unixTime = systemUnixTime;

  // The level root: Resources/levels under the resource root.
  std::string levelsFilesPath() const;
  // The save files in the user-data folder ("" when there is no data folder).
  std::string saveFilePath() const;
  std::string saveFilePathTemp() const;
  // Both save files.
  SavePaths savePaths() const { return {saveFilePath(), saveFilePathTemp()}; }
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
  // The save key `mute`, read now: only a stored true silences; an absent key is sound on.
  bool muted() const { return mute_.get(savegame); }

  // 0..1, how far the gamepad binding of slot `type` (a GamepadIndex) is held on device 0: through
  // the saved `gamepad_setup`, or the default bindings when none is saved or it is not a list of four.
  double get_gamepad_custom(int type) const;
  // 0..1, the same through the given bindings (the settings window reads live values with it).
  double get_gamepad_custom_direct(int type, const SaveValue& setup) const;

  // Rebuilds levelFiles from the level root.
  void loadLevelsList();

  // The save record's life cycle (global_save.cpp, docs/saves.md).
  // A fresh record with every progress entry at zero, saved.
  void init_save();
  // Clears the level progress and the last played level; settings and continueLevel stay. Saves.
  void reset_progress();
  // init_save, then save once more.
  void reset_save();
  // Deletes both save files.
  void remove_save();
  // Migrates an older record to SAVEGAME_VERSION (a record without version is replaced and read
  // again from the files). Saves.
  void patch_save();
  // Reads the record from the files (main, temporary, legacy), migrates it, completes it against
  // the catalogue and saves it; with no usable file, starts a fresh record.
  void load_save();
  // Pushes the cloud copy, seals the record and hands it to the save writer, which writes the
  // temporary file and the main file on its own thread. An empty record is not written; a failed
  // write is logged (on a later frame) and the game goes on.
  void save();
  // Waits until every save handed over is on disk, and logs the writes that failed. Reading and
  // deleting the files wait first; so does the end of the run.
  void waitForSaves();

  // True on Windows, macOS and Linux.
  static bool is_desktop();
  // "X11", "Windows", "OSX", "Android", "iOS" or the platform's own name.
  static std::string platformName();
  // Makes platformName() answer `name` ("" gives the system's back): tests play a phone.
  static void setPlatformName(std::string name);
  // One line to the program's log.
  static void debug_log(const std::string& message);

  // The name of the renderer's driver, logged at start: headless before the scene is built,
  // with a window once its renderer is made.
  static void setRenderDriverName(std::string name);

  void ready() override;
  void process(double dt) override;

 private:
  // Steps of one read of the files; patch_save and the newer-version rule start another.
  void loadFromFiles();
  // Puts the notice on the GUI, or keeps it here while there is none.
  void leavePendingMessage(const std::string& message, const std::string& title);

  // Logs the writes that failed since the last look.
  void logFailedWrites();

  // Read several times a frame.
  SavedFlag mute_{"mute", false};
  bool saveLoaded_ = false;
  // Set by the steps of a load that change the record or need it written back.
  bool loadChanged_ = false;
  // Declared last: destroyed first, so the last save is written while the rest still stands.
  SaveWriter saveWriter_;
  // Reads of the files within one load_save; bounds the re-reads when the files cannot be replaced.
  int loadPasses_ = 0;
};

}  // namespace state
