/*
 * Describes the level's object classes in one table and exports it in the forms the Tiled editor
 * reads. makeSpecs fills the table with the shapes, properties, defaults and colour of each class,
 * taking the defaults from the game's own constants and settings structs so that editor and loader
 * agree. tiledObjectTypes writes the classes as JSON, and tiledProject writes the project settings
 * with the enumerations of levelEnumTypes. Both tables are built on first use and then shared
 * unchanged.
 */
#include "game/level_object_types.h"

#include <algorithm>
#include <cstdio>

#include "engine/physics_body_2d.h"
#include "game/level_contract.h"
#include "game/scenery_defaults.h"
#include "vehicle/axle_schemes.h"
#include "world/curb.h"
#include "world/poly_outlined.h"
#include "world/prop_body.h"
#include "world/scalable_building.h"
#include "world/tall_wall.h"
#include "world/wall.h"

namespace game {
namespace {

using P = TiledPropertyType;
using S = TiledShape;
using namespace game::defaults;

// Writes alpha first, as Tiled does: alpha 255, red 47, green 128 and blue 237 give "#ff2f80ed".
// The hash, eight hex digits and the terminator fill the ten bytes exactly.
std::string colorText(TiledColor c) {
  char text[10];
  std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", c.a, c.r, c.g, c.b);
  return text;
}

ObjectPropertySpec color(std::string_view name, TiledColor value) { return {name, P::Color, colorText(value)}; }
ObjectPropertySpec real(std::string_view name, double value) { return {name, P::Float, value}; }
ObjectPropertySpec whole(std::string_view name, int value) { return {name, P::Int, value}; }
ObjectPropertySpec flag(std::string_view name, bool value) { return {name, P::Bool, value}; }
ObjectPropertySpec file(std::string_view name) { return {name, P::File, ""}; }
// One helper for curb, wall, tallwall, scalableBuilding and static, so their default cannot drift
// apart.
ObjectPropertySpec noPenalty() { return flag("noImpactPenalty", NO_IMPACT_PENALTY); }

// The enumerations' names, as the project file and the maps write them.
constexpr std::string_view TRUCK_TYPE = "TruckType";
constexpr std::string_view TRAILER_SIZE = "TrailerSize";
constexpr std::string_view AXLE_SCHEME = "AxleScheme";
constexpr std::string_view PROP_MODE_TYPE = "PropMode";

// Default-constructed settings supply the placeholder's and the bay's defaults, so a changed
// initializer in the contract header reaches the editor without an edit here.
std::vector<ObjectTypeSpec> makeSpecs() {
  const PlaceholderSettings ph;
  const ParkingSettings bay;
  // The rows hold the same class names as LEVEL_OBJECT_TYPES, so a class added to one list belongs
  // in the other too. A property with an enumeration gives its default as text even when its
  // declared type is Int: trailer size 53 becomes "53", which has to be one of the values
  // levelEnumTypes lists.
  std::vector<ObjectTypeSpec> specs = {
      {"truckPlaceholder",
       {S::Point, S::Rectangle, S::Ellipse},
       {{"truckType", P::Int, std::to_string(ph.truckType), TRUCK_TYPE},
        {TRAILER_SIZE_PROPERTY, P::Int, std::to_string(ph.trailerSize), TRAILER_SIZE},
        {"trailerAxlesType", P::String, ph.trailerAxlesType, AXLE_SCHEME},
        real("truck_hue", ph.truck_hue), real("truck_sat", ph.truck_sat), real("truck_bri", ph.truck_bri),
        real("trailer_hue", ph.trailer_hue), real("trailer_sat", ph.trailer_sat), real("trailer_bri", ph.trailer_bri)},
       false,
       "#ff2f80ed"},
      {"parking", {S::Rectangle, S::Point}, {flag("autoWidth", bay.autoWidth), flag("direct", bay.direct)}, true,
       "#fff4c430"},
      {"asphalt", {S::Rectangle, S::Polygon, S::Ellipse}, {color("color", ASPHALT_COLOR), file("texture")}, true,
       "#ff3b3e43"},
      {"line", {S::Polyline, S::Polygon}, {color("color", LINE_COLOR), real("thickness", LINE_THICKNESS)}, false,
       "#ffffffff"},
      {"curb",
       {S::Polyline, S::Polygon},
       {noPenalty(), real("thickness", world::Curb::DEFAULT_THICKNESS), color("color", CURB_COLOR)},
       false,
       "#ffd0d0d0"},
      {"wall",
       {S::Polyline, S::Polygon},
       {noPenalty(), whole("paddingPerc", world::Wall::DEFAULT_PADDING_PERC),
        real("thickness", world::Wall::DEFAULT_THICKNESS), color("color", WALL_COLOR)},
       false,
       "#ff8a8d91"},
      {"tallwall",
       {S::Polyline, S::Polygon},
       {noPenalty(), whole("paddingPerc", world::TallWall::DEFAULT_PADDING_PERC),
        real("thickness", world::Wall::DEFAULT_THICKNESS), color("color", TALL_WALL_COLOR)},
       false,
       "#ff9a6b4f"},
      {"scalableBuilding",
       {S::Rectangle},
       {noPenalty(), whole("collisionMarginH", world::ScalableBuilding::DEFAULT_COLLISION_MARGIN),
        whole("collisionMarginV", COLLISION_MARGIN_V), real("_hue", TINT), real("_sat", TINT), real("_bri", TINT),
        file("image")},
       true,
       "#ff5d6066"},
      {"polyBuilding", {S::Polygon, S::Rectangle}, {color("color", BUILDING_COLOR), file("texture")}, true,
       "#ff5d6066"},
      {"polyOutlined",
       {S::Polygon, S::Rectangle},
       {color("color", BUILDING_COLOR), color("lineColor", OUTLINE_COLOR),
        real("thickness", world::PolyOutlined::DEFAULT_THICKNESS)},
       true,
       "#ff202020"},
      {"picture", {S::Rectangle}, {file("image"), real("_hue", TINT), real("_sat", TINT), real("_bri", TINT)}, true,
       "#ffa0a0a4"},
      {"prop",
       {S::Rectangle, S::Ellipse, S::Polygon},
       {{"mode", P::String, std::string(PROP_MODE), PROP_MODE_TYPE}, real("mass", world::PropBody::DEFAULT_MASS),
        real("linearDamping", engine::PhysicsBody2D::WORLD_DAMPING),
        real("angularDamping", engine::PhysicsBody2D::WORLD_DAMPING), color("color", PROP_COLOR), file("image")},
       true,
       "#ffff7a1a"},
      {"static", {S::Rectangle, S::Ellipse, S::Polygon, S::Polyline}, {noPenalty()}, true, "#ff707070"},
      {"coin", {S::Point, S::Ellipse}, {}, false, "#ffffd700"},
      {"coingate", {S::Rectangle, S::Polygon, S::Polyline}, {color("color", GATE_COLOR)}, true, "#ffd03030"},
      {"light",
       {S::Point, S::Ellipse},
       {color("color", LIGHT_COLOR), real("energy", LIGHT_ENERGY), real("radius", LIGHT_RADIUS)},
       false,
       "#fffff8c0"},
  };
  return specs;
}

// Tiled's name of the type a property is stored as: enumerations are text.
std::string storedTypeName(const ObjectPropertySpec& p) {
  // The placeholder's truck type is declared Int in the table but exported as "string", matching
  // both its text default and the storage type that tiledProject gives the enumerations.
  return p.enumType.empty() ? std::string(tiledPropertyTypeName(p.type)) : "string";
}

}  // namespace

const std::vector<ObjectTypeSpec>& levelObjectTypeSpecs() {
  // Built once and never changed afterwards, so the pointers that findObjectTypeSpec returns stay
  // valid while the program runs.
  static const std::vector<ObjectTypeSpec> specs = makeSpecs();
  return specs;
}

const ObjectTypeSpec* findObjectTypeSpec(std::string_view type) {
  for (const auto& spec : levelObjectTypeSpecs())
    if (spec.type == type) return &spec;
  // Names are compared exactly, case included, so an empty or unknown class ends here.
  return nullptr;
}

const std::vector<EnumTypeSpec>& levelEnumTypes() {
  static const std::vector<EnumTypeSpec> enums = [] {
    // Each enumeration is named by the same constant that the property rows refer to; the name is
    // the only link between a property and its list of values.
    EnumTypeSpec truck{TRUCK_TYPE, {}};
    for (int t = 1; t <= TRUCK_TYPE_COUNT; ++t) truck.values.push_back(std::to_string(t));
    EnumTypeSpec size{TRAILER_SIZE, {}};
    std::string letters;
    for (const auto& t : vehicle::TRAILER_SIZES) {
      size.values.push_back(std::to_string(t.feet));
      // Sizes can share axle letters, so each letter is collected once over all sizes. The result
      // is a union: a letter offered by the editor may still not be allowed for the chosen size,
      // which allowedAxleLetters decides.
      for (char c : t.letters)
        if (letters.find(c) == std::string::npos) letters += c;
    }
    // Compared as numbers, since text order would put "100" before "20" and "7" after "53".
    std::sort(size.values.begin(), size.values.end(), [](const std::string& a, const std::string& b) {
      return std::stoi(a) < std::stoi(b);
    });
    std::sort(letters.begin(), letters.end());
    EnumTypeSpec axles{AXLE_SCHEME, {}};
    for (char c : letters) axles.values.push_back(std::string(1, c));
    EnumTypeSpec mode{PROP_MODE_TYPE, {"dynamic", "static", "kinematic"}};
    return std::vector<EnumTypeSpec>{truck, size, axles, mode};
  }();
  return enums;
}

nlohmann::ordered_json tiledObjectTypes() {
  nlohmann::ordered_json types = nlohmann::ordered_json::array();
  for (const auto& spec : levelObjectTypeSpecs()) {
    // Sorts pointers rather than the specs, because the table is shared and constant. The pointers
    // stay valid as the table outlives this call.
    std::vector<const ObjectPropertySpec*> props;
    for (const auto& p : spec.properties) props.push_back(&p);
    std::sort(props.begin(), props.end(), [](auto* a, auto* b) { return a->name < b->name; });
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto* p : props) {
      // ordered_json writes keys in the order they are first assigned, so the order of these
      // statements is the order in the file. Here and in the objects below it is alphabetical.
      nlohmann::ordered_json entry;
      entry["name"] = p->name;
      // Present only for enumerations. The trailer size, for example, gets propertytype
      // "TrailerSize", type "string" and value "53", while a plain number has no such key.
      if (!p->enumType.empty()) entry["propertytype"] = p->enumType;
      entry["type"] = storedTypeName(*p);
      entry["value"] = p->defaultValue;
      list.push_back(entry);
    }
    nlohmann::ordered_json type;
    type["color"] = spec.color;
    type["name"] = spec.type;
    type["properties"] = list;
    types.push_back(type);
  }
  return types;
}

nlohmann::ordered_json tiledProject() {
  nlohmann::ordered_json project;
  project["automappingRulesFile"] = "";
  project["commands"] = nlohmann::ordered_json::array();
  project["extensionsPath"] = "extensions";
  // The shipped levels, to open and learn from.
  project["folders"] = {"../../resources/Resources/levels"};
  project["objectTypesFile"] = "objecttypes.json";
  nlohmann::ordered_json types = nlohmann::ordered_json::array();
  // Ids follow the order of levelEnumTypes, from TruckType as 1 to PropMode as 4. Inserting an
  // enumeration before the end renumbers those after it.
  int id = 1;
  for (const auto& e : levelEnumTypes()) {
    nlohmann::ordered_json t;
    t["id"] = id++;
    t["name"] = e.name;
    // Has to agree with storedTypeName, which exports enumeration properties as text.
    t["storageType"] = "string";
    t["type"] = "enum";
    t["values"] = e.values;
    // A property holds exactly one of the values, not a combination of them.
    t["valuesAsFlags"] = false;
    types.push_back(t);
  }
  project["propertyTypes"] = types;
  return project;
}

}  // namespace game
