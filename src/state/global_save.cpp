// Global's save record life cycle: the fresh record, the progress reset, reading with recovery,
// migration, completion against the catalogue, and writing. The file format and the order of the
// files are in save_container and save_files; docs/saves.md tells the whole story.
#include <ctime>
#include <functional>

#include "engine/log.h"
#include "state/global.h"

namespace state {
namespace {

// Reads of the files within one load_save. A record without version is replaced and read again,
// and a newer one deleted and read again; when the files cannot be replaced the same record would
// come back for ever, so after this many reads the game goes on with a fresh record.
constexpr int MAX_LOAD_PASSES = 3;

// A value as a log shows it: text as it is, anything else as JSON.
std::string logText(const SaveValue& v) {
  if (v.is_string()) return v.get<std::string>();
  return v.dump(-1, ' ', false, SaveValue::error_handler_t::replace);
}

// Whether a stored flag counts as set: false, 0, "", empty lists and dictionaries and null do not.
bool truthy(const SaveValue& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0.0;
  if (v.is_string() || v.is_array() || v.is_object()) return !v.empty();
  return false;
}

SaveValue freshProgressEntry() { return {{"stars", 0}, {"score", 0}, {"rewarded", false}}; }

}  // namespace

std::int64_t systemUnixTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

void Global::init_save() {
  SaveValue fresh = SaveValue::object();
  fresh["init"] = true;
  fresh["version"] = SAVEGAME_VERSION;
  fresh["installTime"] = unixTime ? unixTime() : systemUnixTime();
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

void Global::reset_progress() {
  savegame.set_save_var("lastPlayedLevel", -1, false);
  savegame.set_save_var("lastPlayedLevelPack", "", false);
  SaveValue progress = SaveValue::object();
  for (const auto& [pack, files] : levelFiles) {
    SaveValue entries = SaveValue::object();
    for (const auto& file : files) entries[file] = freshProgressEntry();
    progress[pack] = std::move(entries);
  }
  savegame.set_save_var("levelProgress", std::move(progress), false);
  save();
}

void Global::reset_save() {
  init_save();
  save();
}

void Global::remove_save() {
  // A write still running would bring a file back.
  waitForSaves();
  removeStoredRecord(savePaths());
}

void Global::leavePendingMessage(const std::string& message, const std::string& title) {
  // The interface picks it up when it shows its start notices.
  pendingMessage = message;
  pendingMessageTitle = title;
}

void Global::patch_save() {
  const SaveValue& version = savegame.get_save_var("version");
  if (!version.is_number()) {
    // Too old to migrate: start again and read what the fresh start wrote.
    reset_save();
    loadFromFiles();
    return;
  }
  debug_log("savegame patch required from v" + logText(version) + " to v" + logText(SaveValue(SAVEGAME_VERSION)));

  // Each step lifts the record to its version; a record below a step's version takes that step,
  // so an unlisted old version (0.05, 0.10015) takes every step above it.
  struct Step {
    double to;
    std::function<void()> effect;
  };
  const Step steps[] = {
      {0.1001, [] { debug_log("testing save patch 1"); }},
      {0.1002, [] { debug_log("testing save patch 2"); }},
      {0.1003, nullptr},
      {0.1004, nullptr},
      {SAVEGAME_VERSION,
       [this] {
         leavePendingMessage(GAMEPAD_NOTICE, GAMEPAD_NOTICE_TITLE);
         const SaveValue& old = savegame.get_save_var("controlsButtons");
         if (old.is_null()) return;
         debug_log("old " + logText(old));
         savegame.set_save_var("controlsMode", truthy(old) ? "buttons" : "gestures", false);
         save();
       }},
  };
  for (const Step& step : steps) {
    if (savegame.get_save_var("version").get<double>() >= step.to) continue;
    if (step.effect) step.effect();
    savegame.set_save_var("version", step.to, false);
  }
  save();
}

void Global::load_save() {
  loadPasses_ = 0;
  loadChanged_ = false;
  loadFromFiles();
}

void Global::loadFromFiles() {
  if (++loadPasses_ > MAX_LOAD_PASSES) {
    engine::log::error("save files cannot be replaced; going on with a fresh record");
    init_save();
    return;
  }

  // The files must hold the newest record before they are read.
  waitForSaves();
  StoredRecord stored = openStoredRecord(savePaths(), savePassphrases, true);
  if (stored.noFiles) {
    debug_log("no save file yet: a fresh record");
    init_save();
    save();
    return;
  }
  if (!stored.ok()) {
    engine::log::error("ERROR OPENING SAVEGAME " + std::to_string(saveErrorCode(stored.error)) + " (" +
              saveErrorText(stored.error) + ")");
    engine::log::warning("Assuming hasn't played");
    init_save();
    save();
    return;
  }
  savegame.replaceRecord(std::move(stored.record));
  // A record from the temporary file or sealed with the legacy passphrase is written back.
  if (stored.source != SaveSource::Main) loadChanged_ = true;

  const SaveValue& version = savegame.get_save_var("version");
  if (!version.is_number()) {
    engine::log::warning("savegame.version not detected");
    patch_save();
    return;
  }
  double v = version.get<double>();
  if (v > SAVEGAME_VERSION) {
    debug_log("REMOVE SAVE");
    remove_save();
    savegame.replaceRecord(SaveValue::object());
    loadFromFiles();
    return;
  }
  if (v < SAVEGAME_VERSION) {
    loadChanged_ = true;
    patch_save();
  }

  // Completion: every pack and file of the catalogue gets an entry; entries of levels that are no
  // longer shipped stay, so progress survives a level coming back.
  SaveValue none;
  if (!savegame.get_save_var("levelProgress", none).is_object()) {
    savegame.set_save_var("levelProgress", SaveValue::object(), false);
    loadChanged_ = true;
  }
  SaveValue& progress = savegame.get_save_var("levelProgress", none);
  for (const auto& [pack, files] : levelFiles) {
    SaveValue& entries = progress[pack];
    if (!entries.is_object()) {
      entries = SaveValue::object();
      loadChanged_ = true;
    }
    for (const auto& file : files) {
      if (entries.contains(file)) continue;
      entries[file] = freshProgressEntry();
      loadChanged_ = true;
    }
  }

  if (!savegame.get_save_var("ratedGame").is_number_integer()) {
    savegame.set_save_var("ratedGame", -1, false);
    loadChanged_ = true;
  }
  // A start that changed nothing leaves the files alone, unless the temporary file is not the
  // twin of the main file (lost or cut off by a power loss): then both are written again.
  if (loadChanged_ || !storedFilesMatch(savePaths())) save();
}

void Global::save() {
  const SaveValue& record = savegame.record();
  if (record.empty() || savegame.savesHeld()) return;
  auto shared = record.find("sharedShapshotEnabled");
  if (cloudSave && shared != record.end() && *shared == true) cloudSave->saveSnapshot(record);
  // Sealed here, so the writer never touches the record while the game changes it.
  SealedBytes sealed = sealValue(record, savePassphrases.current);
  if (!sealed.ok()) {
    engine::log::error(writeErrorLine(sealed.error));
    return;
  }
  saveWriter_.submit(savePaths(), std::move(sealed.bytes));
}

void Global::waitForSaves() {
  saveWriter_.wait();
  logFailedWrites();
}

void Global::logFailedWrites() {
  if (!saveWriter_.hasErrors()) return;
  for (SaveError error : saveWriter_.takeErrors()) engine::log::error(writeErrorLine(error));
}

}  // namespace state
