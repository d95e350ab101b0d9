// Turns a level file into a level node tree.
#pragma once

#include <memory>
#include <string>

#include "game/level.h"

namespace game {

struct LoadedLevel {
  std::unique_ptr<Level> level;  // null when the file does not load
  std::string error;             // why it did not load
};

// Reads, parses and builds a level; never throws, whatever the file holds.
LoadedLevel loadLevelFile(const std::string& path);

}  // namespace game
