/*
 * Walks a parsed map's layers depth first, giving each layer a container node and handing the
 * objects of object layers to the builder registered for their class. The build context travels
 * along the whole walk: it shows builders the current map and layer, gathers the counts of unknown
 * and refused objects, and turns file properties into paths confined to one folder. An object
 * whose builder returns null or throws a std::exception is left out and the walk goes on.
 */
#include "game/object_registry.h"

#include <exception>

#include "engine/files.h"
#include "engine/log.h"

namespace game {
namespace {

// Inside this layer objects are an authoring aid: the level drops it at start.
bool isGridLayer(const TiledLayer& layer) { return layer.name == "grid"; }

void buildLayer(const TiledLayer& layer, const ObjectRegistry& registry, LevelBuildContext& ctx,
                engine::Node& parent, const ObjectFilter& skip, bool inGrid) {
  auto container = std::make_unique<engine::Node2D>(layer.name.empty() ? "layer" : layer.name);
  container->visible = layer.localVisible;
  container->modulate.a = static_cast<float>(layer.localOpacity);
  // The flag passes down, so layers nested in a grid layer are quiet too; their unknown objects
  // are still counted.
  const bool grid = inGrid || isGridLayer(layer);
  if (layer.kind == TiledLayerKind::ObjectGroup) {
    for (const TiledObject& object : layer.objects) {
      if (skip && skip(object)) continue;
      ctx.layer = &layer;
      if (auto node = registry.build(object, ctx, !grid)) container->addChild(std::move(node));
    }
  }
  for (const TiledLayer& child : layer.layers) buildLayer(child, registry, ctx, *container, skip, grid);
  // Attached last, so builders run while their container has no parent yet.
  parent.addChild(std::move(container));
}

}  // namespace

std::string LevelBuildContext::resolve(const std::string& relative) const {
  if (relative.empty()) return relative;
  const std::filesystem::path p(relative);
  const std::filesystem::path base = folder.empty() ? std::filesystem::path(".") : folder;
  // Folds dots without touching the disk: folder levels/a with ../b.png gives levels/b.png, which
  // the fence check then compares.
  const std::filesystem::path full = (base / p).lexically_normal();
  const std::filesystem::path fence = root.empty() ? base : root;
  // The path is taken as written from the map's folder, and must land inside the fence, also
  // once links are followed.
  if (p.has_root_path() || !engine::files::isUnder(fence.string(), full.string()) ||
      !engine::files::isUnderFollowingLinks(fence.string(), full.string())) {
    engine::log::warning("file " + relative + " in " + file + " refused: it lies outside " + fence.string());
    return {};
  }
  const std::string inside = full.string();
  if (!engine::files::isRegularFile(inside)) {
    engine::log::warning("file " + relative + " in " + file + " refused: not a regular file");
    return {};
  }
  return inside;
}

void ObjectRegistry::add(std::string type, ObjectBuilder builder) { builders_[std::move(type)] = std::move(builder); }

// The pointer aims into the map and stays good while the entry exists; replacing a builder through
// add changes what it points to.
const ObjectBuilder* ObjectRegistry::find(std::string_view type) const {
  auto it = builders_.find(type);
  return it == builders_.end() ? nullptr : &it->second;
}

std::unique_ptr<engine::Node> ObjectRegistry::build(const TiledObject& object, LevelBuildContext& ctx,
                                                    bool logUnknown) const {
  const ObjectBuilder* builder = find(object.type);
  // A class registered with an empty function counts as unknown, since calling it would throw.
  if (!builder || !*builder) {
    ++ctx.unknownObjects;
    if (logUnknown) engine::log::warning("unknown object type " + object.type + " in " + ctx.file);
    return nullptr;
  }
  std::unique_ptr<engine::Node> node;
  try {
    // A std::exception leaves node null, so throwing and returning null both end in the
    // brokenObjects count below.
    node = (*builder)(object, ctx);
  } catch (const std::exception& e) {
    engine::log::warning("object " + std::to_string(object.id) + " (" + object.type + ") in " + ctx.file +
                      " not built: " + e.what());
  }
  if (!node) {
    ++ctx.brokenObjects;
    return nullptr;
  }
  if (!object.name.empty()) node->setName(object.name);
  return node;
}

void buildLayers(const TiledMap& map, const ObjectRegistry& registry, LevelBuildContext& ctx, engine::Node& root,
                 const ObjectFilter& skip) {
  ctx.map = &map;
  for (const TiledLayer& layer : map.layers) buildLayer(layer, registry, ctx, root, skip, false);
  ctx.layer = nullptr;
}

}  // namespace game
