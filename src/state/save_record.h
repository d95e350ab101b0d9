// The save record in memory: a dictionary from text keys to JSON values, with the game's two accessors.
// Writing the record to disk is not done here; `set_save_var` calls the save hook that the owner sets.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace state {

// The record's value type; ordered so that entries keep the order in which they were created.
using SaveValue = nlohmann::ordered_json;

class SaveRecord {
 public:
  // Starts as an empty dictionary with no save hook.
  SaveRecord();

  // The stored value itself when the key is present, also when it is null; otherwise `fallback`.
  // Changing the answer in place changes the record. Never creates a key. The reference lives
  // until the key is erased or the record replaced.
  SaveValue& get_save_var(const std::string& key, SaveValue& fallback);

  // Read-only look: the stored value (null included), or a null that lives forever.
  const SaveValue& get_save_var(const std::string& key) const;

  // Read with a temporary fallback: a copy of the stored value (null included), else of the fallback.
  // To change the record in place use the overload above that takes a fallback you own.
  SaveValue get_save_var(const std::string& key, const SaveValue& fallback) const;

  // Stores the value under the key; when saveImmediately, runs the save hook at once.
  void set_save_var(const std::string& key, SaveValue value, bool saveImmediately = true);

  // True when the key is present (whatever its value, null included).
  bool has(const std::string& key) const;

  // Removes the key if present; saving is left to the caller.
  void erase(const std::string& key);

  // The whole record (a dictionary), for the save file and the dump.
  const SaveValue& record() const { return record_; }

  // Replaces the whole record, as loading a save file does. A value that is not a dictionary is
  // refused with a log line, and the record stays as it was. Returns whether it was taken.
  bool replaceRecord(SaveValue record);

  // Runs the save hook, if any. The hook writes the record to disk; it must not throw.
  void save();

  // While held, save() writes nothing: a replay plays under its own settings, which must never
  // reach the player's files.
  void holdSaves(bool held) { held_ = held; }
  bool savesHeld() const { return held_; }

  // The function that `save` runs; an empty function saves nothing.
  void setSaveHook(std::function<void()> hook) { saveHook_ = std::move(hook); }

  // Changes whenever a key may have come or gone or the record was replaced: until it changes, a
  // stored value stays where it is (a change in place included). No two records, nor two states
  // of one, share a revision.
  uint64_t revision() const { return revision_.value; }

 private:
  // A new number on every change, and on every copy or move (a copy's values live elsewhere).
  struct Revision {
    uint64_t value;
    Revision() : value(next()) {}
    Revision(const Revision&) : value(next()) {}
    Revision& operator=(const Revision&) {
      value = next();
      return *this;
    }
    static uint64_t next();
  };
  void touch() { revision_.value = Revision::next(); }

  SaveValue record_;
  Revision revision_;
  std::function<void()> saveHook_;
  bool held_ = false;
};

// A setting read every frame (an aid, a control option, the camera view): the key is searched
// again only after the record's revision changed.
class SavedKey {
 public:
  explicit SavedKey(std::string key) : key_(std::move(key)) {}
  // The stored value, or a null that lives forever.
  const SaveValue& get(const SaveRecord& record) const {
    if (record_ != &record || revision_ != record.revision()) find(record);
    return value_ ? *value_ : NONE;
  }
  const std::string& key() const { return key_; }

 private:
  static const SaveValue NONE;
  void find(const SaveRecord& record) const;

  std::string key_;
  // Where the value was found (null: absent) in which record, at which revision.
  mutable const SaveValue* value_ = nullptr;
  mutable const SaveRecord* record_ = nullptr;
  mutable uint64_t revision_ = 0;
};

// A boolean setting read that way; a value that is not a boolean, or none, reads as the fallback.
class SavedFlag {
 public:
  explicit SavedFlag(std::string key, bool fallback = false) : key_(std::move(key)), fallback_(fallback) {}
  bool get(const SaveRecord& record) const { return get(record, fallback_); }
  bool get(const SaveRecord& record, bool fallback) const {
    const SaveValue& v = key_.get(record);
    return v.is_boolean() ? v.get<bool>() : fallback;
  }

 private:
  SavedKey key_;
  bool fallback_;
};

}  // namespace state
