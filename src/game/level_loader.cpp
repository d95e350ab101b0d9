#include "game/level_loader.h"

#include "game/level_contract.h"
#include "game/tiled_map.h"
#include "vehicle/truck_placeholder.h"
#include "world/parking.h"

namespace game {

LoadedLevel loadLevelFile(const std::string& path) {
  LoadedLevel out;
  TiledMapResult parsed = loadTiledMap(path);
  LevelCheck check = checkLevel(parsed);
  if (!check.loads) {
    out.error = check.faults.empty() ? parsed.error : check.faults.front();
    return out;
  }
  const TiledMap& map = parsed.map;
  auto level = std::make_unique<Level>();
  LevelParameters p = readLevelParameters(map);
  level->maxImpacts = p.maxImpacts;
  level->maxTime = p.maxTime;
  level->maxGoals = p.maxGoals;
  level->GOALsEnabled = p.GOALsEnabled;
  level->info = p.info;
  level->youtubeURL = p.youtubeURL;
  for (const char* name : {"asphalt", "buildings", "props", "propsOverlay"}) level->make<engine::Node2D>(name);

  PlaceholderSettings ph = readPlaceholder(*findContractObject(map, PLACEHOLDER_NAME));
  auto* stand = level->add(std::make_unique<vehicle::TruckPlaceholder>());
  stand->position = {ph.position.x, ph.position.y};
  stand->rotation = ph.rotation;
  stand->truckType = ph.truckType;
  stand->trailerSize_20_28_35_40_45_48_53_100_13_7_1 = ph.trailerSize;
  stand->trailerAxlesType = ph.trailerAxlesType;

  ParkingSettings bay = readParking(*findContractObject(map, PARKING_NAME));
  auto* park = level->add(std::make_unique<world::Parking>());
  park->position = {bay.centre.x, bay.centre.y};
  park->rotation = bay.rotation;
  park->autoWidth = bay.autoWidth;
  park->direct = bay.direct;
  out.level = std::move(level);
  return out;
}

}  // namespace game
