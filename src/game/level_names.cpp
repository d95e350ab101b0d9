/*
 * Turns a JSON table into a lookup from label keys to readable names and keeps one shared copy for
 * the current resource root. Lookups fall back to the key, so an empty table after a failed read
 * still gives text to show.
 */
#include "game/level_names.h"

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"

namespace game {

LevelNames LevelNames::parse(std::string_view text, std::string* error) {
  LevelNames out;
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return LevelNames{};
  };
  // The false argument turns exceptions off, so malformed text comes back as a discarded value.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
  if (!j.contains("version") || !j["version"].is_number_integer() || j["version"].get<int>() > VERSION)
    return fail("no version this build reads");
  if (!j.contains("names") || !j["names"].is_object()) return fail("no \"names\" object");
  for (const auto& [key, name] : j["names"].items())
    if (name.is_string()) out.names_[key] = name.get<std::string>();
  if (error) error->clear();
  return out;
}

const LevelNames& LevelNames::shipped() {
  static LevelNames table;
  static std::string root;
  static bool read = false;
  // The flag is set before the file is tried, so a failed read is not repeated until the root
  // changes. A reload assigns to the same object, so references handed out earlier see the new
  // names.
  if (!read || root != engine::files::resourceRoot()) {
    read = true;
    root = engine::files::resourceRoot();
    table = LevelNames{};
    const std::string path = engine::files::resourcePath(FILE);
    if (engine::files::exists(path)) {
      std::string error;
      if (auto text = engine::files::readText(path)) table = parse(*text, &error);
      else error = "cannot be read";
      if (!error.empty()) engine::log::line("level names " + path + " not used: " + error);
    }
  }
  return table;
}

std::string LevelNames::nameFor(const std::string& key) const {
  auto it = names_.find(key);
  return it == names_.end() ? key : it->second;
}

}  // namespace game
