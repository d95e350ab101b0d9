// The readable names of levels ("Level 7", "CDL · Alley dock · 53 ft · 1"): one table from the
// label keys of levelLabel to names, read from a file under the resources that translators copy
// (tools/level_names.py writes it). A key missing from the table shows as it is.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace game {

class LevelNames {
 public:
  // The table's file under the resource root, and the version it carries.
  static constexpr const char* FILE = "Resources/text/level_names.json";
  static constexpr int VERSION = 1;

  // From the file's text; a text that is not such a table gives an empty one and says why in
  // `error`. Entries whose name is not text are skipped.
  static LevelNames parse(std::string_view text, std::string* error = nullptr);
  // The table of the resource root in use, read on first use and again when the root changes;
  // a missing or broken file is logged once and names nothing.
  static const LevelNames& shipped();

  // The name for a label key, or the key itself.
  std::string nameFor(const std::string& key) const;
  std::size_t size() const { return names_.size(); }

 private:
  std::map<std::string, std::string, std::less<>> names_;
};

}  // namespace game
