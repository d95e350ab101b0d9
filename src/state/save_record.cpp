/*
 * Keeps the record as one JSON object and numbers its states. The constructor and replaceRecord
 * admit only objects, while set_save_var, erase and replaceRecord each draw a new number from one
 * shared counter. SavedKey compares that number before it reuses the pointer it found.
 */
#include "state/save_record.h"

#include <atomic>

#include "engine/log.h"

namespace state {
namespace {
// Shared by all records, so that a revision names one state of one record.
std::atomic<uint64_t> g_revisions{0};
}  // namespace

// Counts before returning, so the first revision is 1 and a new SavedKey's 0 matches no record.
uint64_t SaveRecord::Revision::next() { return ++g_revisions; }

SaveRecord::SaveRecord() : record_(SaveValue::object()) {}

SaveValue& SaveRecord::get_save_var(const std::string& key, SaveValue& fallback) {
  auto it = record_.find(key);
  return it == record_.end() ? fallback : *it;
}

const SaveValue& SaveRecord::get_save_var(const std::string& key) const {
  static const SaveValue NONE;
  auto it = record_.find(key);
  return it == record_.end() ? NONE : *it;
}

SaveValue SaveRecord::get_save_var(const std::string& key, const SaveValue& fallback) const {
  auto it = record_.find(key);
  return it == record_.end() ? fallback : *it;
}

void SaveRecord::set_save_var(const std::string& key, SaveValue value, bool saveImmediately) {
  record_[key] = std::move(value);
  // Needed even for one new key: ordered_json keeps its entries in a vector, which may move them
  // all when it grows.
  touch();
  // Runs last, so the hook sees the new value.
  if (saveImmediately) save();
}

bool SaveRecord::has(const std::string& key) const { return record_.contains(key); }

bool SaveRecord::replaceRecord(SaveValue record) {
  if (!record.is_object()) {
    engine::log::warning(std::string("save record refused: not a dictionary but ") + record.type_name());
    return false;
  }
  record_ = std::move(record);
  touch();
  return true;
}

void SaveRecord::save() {
  if (saveHook_ && !held_) saveHook_();
}

void SaveRecord::erase(const std::string& key) {
  if (record_.is_object()) record_.erase(key);
  touch();
}

const SaveValue SavedKey::NONE;

void SavedKey::find(const SaveRecord& record) const {
  record_ = &record;
  revision_ = record.revision();
  value_ = record.has(key_) ? &record.get_save_var(key_) : nullptr;
}

}  // namespace state
