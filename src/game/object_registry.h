// Turns the objects of a parsed Tiled map into nodes through a table keyed by object class, and
// the map's layers into container nodes. Knows nothing of levels: vehicle scenes use it too.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/node2d.h"
#include "game/tiled_map.h"

namespace game {

class Level;

// What a builder may read while the map is turned into nodes.
struct LevelBuildContext {
  // The map being built.
  const TiledMap* map = nullptr;
  // The map's file, for messages ("" when built from text).
  std::string file;
  // The folder that relative file properties are resolved against.
  std::filesystem::path folder;
  // The folder no file property may leave: the resource root for a level inside it, else the
  // map's own folder. Empty: the map's folder.
  std::filesystem::path root;
  // The level being built, or null for other scenes.
  Level* level = nullptr;
  // The layer whose objects are being built now.
  const TiledLayer* layer = nullptr;
  // Objects skipped because no builder knows their class, and because their builder refused them.
  int unknownObjects = 0;
  int brokenObjects = 0;
  // Collision shapes of the props built so far: moving shapes that may all overlap, so their
  // contacts grow with the square of their count, and the builders bound it.
  int propShapes = 0;

  // A file property's path resolved against `folder`; "" stays "". An absolute path, one that
  // leaves `root`, and one that names no regular file are refused with a log line and give "".
  std::string resolve(const std::string& relative) const;
};

// Builds one node for one object; null refuses the object (the builder logs why).
using ObjectBuilder = std::function<std::unique_ptr<engine::Node>(const TiledObject&, LevelBuildContext&)>;

class ObjectRegistry {
 public:
  // Adds or replaces the builder of a class.
  void add(std::string type, ObjectBuilder builder);
  // The builder of a class, or null.
  const ObjectBuilder* find(std::string_view type) const;
  bool has(std::string_view type) const { return find(type) != nullptr; }
  size_t size() const { return builders_.size(); }

  // Builds one object: unknown classes are logged ("unknown object type " + class + " in " +
  // file) and skipped. `logUnknown` false skips them silently (authoring grids).
  std::unique_ptr<engine::Node> build(const TiledObject& object, LevelBuildContext& ctx, bool logUnknown = true) const;

 private:
  std::map<std::string, ObjectBuilder, std::less<>> builders_;
};

// Decides, per object, whether the scene builder leaves it out (the caller places it itself).
using ObjectFilter = std::function<bool(const TiledObject&)>;

// One container Node2D per layer, named after it, nested like the groups, holding its objects'
// nodes in file order; layer opacity and visibility go to the container. Containers of tile
// and image layers stay empty. Appends the containers to `root` in map order.
void buildLayers(const TiledMap& map, const ObjectRegistry& registry, LevelBuildContext& ctx, engine::Node& root,
                 const ObjectFilter& skip = nullptr);

}  // namespace game
