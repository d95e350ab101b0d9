// What a level file must carry, read from its Tiled map: the level parameters, the rig's start
// stand, the parking bay, and the check that --check-levels and the level tests run.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/tiled_map.h"

namespace game {

// An `info` equal to this, or empty, counts as no information.
inline constexpr std::string_view defaultInfoText = "Put any information here";

// The name of the rig's start stand and of the bay the level sizes.
inline constexpr std::string_view PLACEHOLDER_NAME = "truckPlaceholder";
inline constexpr std::string_view PARKING_NAME = "parking";

// Layers every level has (an empty object layer is fine).
inline constexpr std::array<std::string_view, 4> LEVEL_LAYERS = {"asphalt", "buildings", "props", "propsOverlay"};
// Inside `asphalt`, a layer or object of this name is an authoring grid and is dropped at start.
inline constexpr std::string_view GRID_NAME = "grid";

// The object classes the level loader builds; any other class is logged and skipped.
inline constexpr std::array<std::string_view, 16> LEVEL_OBJECT_TYPES = {
    "truckPlaceholder", "parking",     "asphalt", "line",   "curb", "wall",     "tallwall", "scalableBuilding",
    "polyBuilding",     "polyOutlined", "picture", "prop",   "static", "coin",   "coingate", "light"};

// True for a class in LEVEL_OBJECT_TYPES.
bool isLevelObjectType(std::string_view type);

// Truck types run from 1 to this (the truck scenes Truck_1 to Truck_6).
inline constexpr int TRUCK_TYPE_COUNT = 6;

// The trailer-size property's name on the placeholder (the sizes it lists are the supported ones).
inline constexpr std::string_view TRAILER_SIZE_PROPERTY = "trailerSize_20_28_35_40_45_48_53_100_13_7_1";

// The level parameters, from the map's properties; absent ones take these defaults.
struct LevelParameters {
  // Lives of a run (authoring range 1 to 5).
  int maxImpacts = 5;
  // Seconds: the time limit of the star and score rules (10 to 600).
  int maxTime = 180;
  // Go-out limit of the star and score rules (1 to 20).
  int maxGoals = 3;
  // The level offers the go-out button and counts go-outs.
  bool GOALsEnabled = false;
  // Shown before the clock starts unless it is defaultInfoText or "".
  std::string info = std::string(defaultInfoText);
  // A video of the level being driven; "" hides the hint button.
  std::string youtubeURL;
};

// The widest values the game takes for the level parameters; beyond them the rules' arithmetic
// would overflow. Authoring ranges are far narrower.
inline constexpr int MAX_LEVEL_IMPACTS = 99;
inline constexpr int MAX_LEVEL_TIME = 24 * 60 * 60;
inline constexpr int MAX_LEVEL_GOALS = 999;

// Reads the parameters; a property of the wrong type is ignored (the check reports it), and one
// outside 1 to its MAX_LEVEL_ limit takes its default, with a line in `faults` when given.
LevelParameters readLevelParameters(const TiledMap& map, std::vector<std::string>* faults = nullptr);

// The rig's start stand.
struct PlaceholderSettings {
  // Map position in px: a point's position, or the centre of a rectangle or ellipse.
  TiledPoint position;
  // Radians, clockwise; 0 faces +x.
  double rotation = 0.0;
  // 1 to 6: the truck scene.
  int truckType = 1;
  // Feet: 1, 7, 13, 20, 28, 35, 40, 45, 48, 53 or 100.
  int trailerSize = 53;
  // The axle-scheme letter; see allowedAxleLetters.
  std::string trailerAxlesType = "c";
  // Tints of the tractor's and the trailer's pictures: hue 0 to 1, sat and bri -1 to 1;
  // all 0 leaves a picture unchanged.
  double truck_hue = 0.0;
  double truck_sat = 0.0;
  double truck_bri = 0.0;
  double trailer_hue = 0.0;
  double trailer_sat = 0.0;
  double trailer_bri = 0.0;
};

// Reads a placeholder object; properties of the wrong type take their defaults, and so do a truck
// type outside 1 to 6, an unsupported trailer size and tints beyond +-10, with a line in
// `faults` when given.
PlaceholderSettings readPlaceholder(const TiledObject& object, std::vector<std::string>* faults = nullptr);

// The parking bay.
struct ParkingSettings {
  // Map position of the bay's centre, px.
  TiledPoint centre;
  // Radians, clockwise; the bay's length runs along its rotated x axis.
  double rotation = 0.0;
  // px: the bay's length and breadth in the map (the rectangle's size; a point gives the defaults).
  double width = 350.0;
  double height = 90.0;
  // The level may set the length from the trailer: (18 + trailer size) x 7.75 px.
  bool autoWidth = true;
  // The tractor must stop at the bay's +x end.
  bool direct = false;
};

// Reads a parking object.
ParkingSettings readParking(const TiledObject& object);

// The object the contract names: an object of that name, else the first object of a layer of
// that name; nullptr when neither exists.
const TiledObject* findContractObject(const TiledMap& map, std::string_view name);

// True for a supported trailer size in feet: 1, 7, 13, 20, 28, 35, 40, 45, 48, 53 or 100.
bool isTrailerSize(int feet);
// The axle-scheme letters the placeholder allows for that size; "" for an unsupported size.
std::string_view allowedAxleLetters(int feet);

// The result of checking one level. A level that does not load is refused by the game; every
// fault, including smaller ones, fails --check-levels.
struct LevelCheck {
  // False when the game would refuse the level (no map, no placeholder, no bay).
  bool loads = false;
  // One clear line per fault, the refusing ones first.
  std::vector<std::string> faults;
};

// Checks a parsed map against the level contract. Every fault reads "PLACE: message", PLACE being
// "map", a layer ("layer \"props\"") or an object ("object 3 \"bay\" (parking)").
LevelCheck checkLevel(const TiledMapResult& parsed);

// Reads, parses and checks a level file.
LevelCheck checkLevelFile(const std::filesystem::path& file);

}  // namespace game
