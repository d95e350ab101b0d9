// The level catalogue: which level packs exist under the level root and which files each holds.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace state {

// Pack path ("" for the level root, "/" between folder names) to the file names in that folder,
// ordered by level number. Keys are sorted, so a dump of the catalogue does not depend on the disk.
using LevelCatalogue = std::map<std::string, std::vector<std::string>>;

// Walks the level root and lists every file of every folder that holds at least one file.
// Names beginning with "." are skipped with all they contain. A missing or unreadable root,
// or an unreadable sub-folder, yields what could be read; nothing is reported and nothing throws.
LevelCatalogue loadLevelsList(const std::filesystem::path& levelRoot);

// The level number of a file name: the digits before the first ".", read as one decimal number;
// each "-" before the first non-zero digit flips the sign. No digit gives 0. Saturates at the
// limits of int64 instead of overflowing.
std::int64_t levelNumber(std::string_view fileName);

// True when the level number of a is smaller than that of b (the catalogue's order).
bool sortLevelNames(std::string_view a, std::string_view b);

}  // namespace state
