#include "game/level_loader.h"

#include <exception>

#include "engine/files.h"
#include "engine/log.h"
#include "game/level.h"
#include "game/level_contract.h"
#include "vehicle/truck_placeholder.h"
#include "world/parking.h"
#include "game/scenery_builders.h"

namespace game {
namespace {

// The contract objects may leave their class empty: they are known by name.
std::string classOf(const TiledObject& o) {
  if (o.type.empty() && (o.name == PLACEHOLDER_NAME || o.name == PARKING_NAME)) return o.name;
  return o.type;
}

std::unique_ptr<engine::Node> buildPlaceholder(const TiledObject& o, LevelBuildContext& ctx) {
  std::vector<std::string> faults;
  const PlaceholderSettings s = readPlaceholder(o, &faults);
  for (const auto& f : faults) engine::log::warning(ctx.file + ": " + f);
  auto ph = std::make_unique<vehicle::TruckPlaceholder>();
  ph->position = {s.position.x, s.position.y};
  ph->rotation = s.rotation;
  ph->truckType = s.truckType;
  ph->trailerSize_20_28_35_40_45_48_53_100_13_7_1 = s.trailerSize;
  ph->trailerAxlesType = s.trailerAxlesType;
  ph->truck_hue = s.truck_hue;
  ph->truck_sat = s.truck_sat;
  ph->truck_bri = s.truck_bri;
  ph->trailer_hue = s.trailer_hue;
  ph->trailer_sat = s.trailer_sat;
  ph->trailer_bri = s.trailer_bri;
  return ph;
}

std::unique_ptr<engine::Node> buildParking(const TiledObject& o, LevelBuildContext&) {
  const ParkingSettings s = readParking(o);
  auto bay = std::make_unique<world::Parking>();
  bay->position = {s.centre.x, s.centre.y};
  bay->rotation = s.rotation;
  // The bay's frame is drawn at half scale, so its half-sizes equal the map's full sizes.
  bay->width = s.width;
  bay->height = s.height;
  bay->autoWidth = s.autoWidth;
  bay->direct = s.direct;
  bay->updateWidth();
  return bay;
}

ObjectRegistry makeLevelRegistry() {
  ObjectRegistry r;
  addSceneryBuilders(r);
  r.add(std::string(PLACEHOLDER_NAME), buildPlaceholder);
  r.add(std::string(PARKING_NAME), buildParking);
  return r;
}

std::string missingReason(const TiledMap& map, std::string_view name) {
  return map.findLayer(name) ? "layer \"" + std::string(name) + "\" holds no object"
                             : "no object or layer named \"" + std::string(name) + "\"";
}

LoadedLevel build(const TiledMap& map, const std::string& file) {
  LoadedLevel out;
  const TiledObject* placeholder = findContractObject(map, PLACEHOLDER_NAME);
  const TiledObject* bay = findContractObject(map, PARKING_NAME);
  if (!placeholder || !bay) {
    out.error = missingReason(map, placeholder ? PARKING_NAME : PLACEHOLDER_NAME);
    return out;
  }

  auto level = std::make_unique<Level>();
  std::vector<std::string> faults;
  const LevelParameters p = readLevelParameters(map, &faults);
  for (const auto& f : faults) engine::log::warning(file + ": " + f);
  level->maxImpacts = p.maxImpacts;
  level->maxTime = p.maxTime;
  level->maxGoals = p.maxGoals;
  level->GOALsEnabled = p.GOALsEnabled;
  level->info = p.info;
  level->youtubeURL = p.youtubeURL;

  LevelBuildContext ctx;
  ctx.map = &map;
  ctx.file = file;
  ctx.folder = std::filesystem::path(file).parent_path();
  // A shipped level may reach any resource; a level from elsewhere only what lies beside it.
  const std::string resources = engine::files::resourceRoot();
  ctx.root = engine::files::isUnder(resources, file) ? std::filesystem::path(resources) : ctx.folder;
  ctx.level = level.get();
  const ObjectRegistry& registry = levelRegistry();

  // The contract nodes go first so they keep their exact names whatever the layers are called.
  auto ph = buildPlaceholder(*placeholder, ctx);
  ph->setName(std::string(PLACEHOLDER_NAME));
  level->addChild(std::move(ph));
  std::vector<engine::Node*> bays;
  auto primary = buildParking(*bay, ctx);
  primary->setName(std::string(PARKING_NAME));
  bays.push_back(level->addChild(std::move(primary)));
  map.forEachObject([&](const TiledLayer&, const TiledObject& o) {
    if (&o == bay || classOf(o) != PARKING_NAME) return;
    auto extra = buildParking(o, ctx);
    if (!o.name.empty()) extra->setName(o.name);
    bays.push_back(level->addChild(std::move(extra)));
  });

  // Every other object is built in its layer; placeholders elsewhere are left out (one rig).
  buildLayers(map, registry, ctx, *level, [&](const TiledObject& o) {
    const std::string type = classOf(o);
    return &o == placeholder || type == PLACEHOLDER_NAME || type == PARKING_NAME;
  });

  // Bays are painted on the ground: right above the asphalt layer (at the bottom without one).
  // Placed in reverse, each right above the asphalt, so they keep their map order.
  engine::Node* asphalt = level->findChild(LEVEL_LAYERS[0]);
  for (auto it = bays.rbegin(); it != bays.rend(); ++it) {
    size_t at = 0;
    if (asphalt) {
      const size_t a = asphalt->indexInParent();
      // moveChild counts the index after taking the bay out.
      at = ((*it)->indexInParent() < a ? a - 1 : a) + 1;
    }
    level->moveChild(*it, at);
  }

  out.unknownObjects = ctx.unknownObjects;
  out.brokenObjects = ctx.brokenObjects;
  out.level = std::move(level);
  return out;
}

}  // namespace

const ObjectRegistry& levelRegistry() {
  static const ObjectRegistry registry = makeLevelRegistry();
  return registry;
}

LoadedLevel buildLevel(const TiledMap& map, const std::string& file) {
  try {
    return build(map, file);
  } catch (const std::exception& e) {
    LoadedLevel out;
    out.error = std::string("level not built: ") + e.what();
    return out;
  }
}

LoadedLevel loadLevelIn(const std::string& root, const std::string& target) {
  const std::string file = engine::files::joinPath(root, target);
  if (!engine::files::isInsidePath(target) || !engine::files::isUnderFollowingLinks(root, file)) {
    LoadedLevel out;
    out.error = "level " + target + " refused: it lies outside the level folder " + root;
    return out;
  }
  return loadLevelFile(file);
}

LoadedLevel loadLevelFile(const std::string& path) {
  TiledMapResult parsed = loadTiledMap(path);
  for (const auto& w : parsed.warnings) engine::log::warning(path + ": " + w);
  if (!parsed.ok) {
    LoadedLevel out;
    out.error = parsed.error;
    return out;
  }
  return buildLevel(parsed.map, path);
}

}  // namespace game
