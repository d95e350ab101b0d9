// Turns a level file (a Tiled map) into a Level node tree: the map properties become the level's
// parameters, every top-level layer a container named after it, every object a node built by
// class, with the start stand `truckPlaceholder` and the bays `parking` as direct children.
#pragma once

#include <memory>
#include <string>

#include "game/level.h"
#include "game/object_registry.h"

namespace game {

// What loading a level gives: the level, or null and why not.
struct LoadedLevel {
  std::unique_ptr<Level> level;
  // "" when the level loaded.
  std::string error;
  // Objects skipped: no builder for their class / their builder refused them.
  int unknownObjects = 0;
  int brokenObjects = 0;
};

// Every class a level may hold: the scenery's builders and the start stand and bay.
const ObjectRegistry& levelRegistry();

// Builds a level from a parsed map; `file` names it in messages and anchors relative files.
// Null with a reason when the map has no truckPlaceholder or no parking.
LoadedLevel buildLevel(const TiledMap& map, const std::string& file);

// Reads, parses and builds a level file. Never throws; a file that is not valid JSON, not a
// Tiled map, or lacks truckPlaceholder or parking gives null and the reason.
LoadedLevel loadLevelFile(const std::string& path);

// Loads the level `target` ("PACK/levelN.tmj") of the level root. A target that leaves the root
// (absolute, "..", or a link out of it) is refused with the reason, and no file is read.
LoadedLevel loadLevelIn(const std::string& root, const std::string& target);

}  // namespace game
