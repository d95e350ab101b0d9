/*
 * Turns a parsed Tiled map into level settings and into a list of faults for its author. The
 * readers replace numbers out of range by defaults, so a level can still be played, and report
 * them only when given a list. checkLevel first settles whether the map can load, which takes both
 * contract objects, then compares properties, shapes and placement with the type specs. It goes on
 * after a fault, so one pass can report many.
 */
#include "game/level_contract.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/level_object_types.h"
#include "vehicle/axle_schemes.h"

namespace game {
namespace {

using P = TiledPropertyType;
using S = TiledShape;

// A tint channel's widest value (hue 0 to 1, saturation and brightness -1 to 1, some slack).
constexpr double MAX_TINT = 10.0;

struct PropertySpec {
  std::string_view name;
  TiledPropertyType type;
  std::string_view enumType = {};
};

// The map properties of the level parameters and their types.
const std::vector<PropertySpec>& mapProperties() {
  // Built on the first call and shared from then on; the names are views of string literals, so
  // they stay valid.
  static const std::vector<PropertySpec> specs = {{"maxImpacts", P::Int},   {"maxTime", P::Int},
                                                  {"maxGoals", P::Int},     {"GOALsEnabled", P::Bool},
                                                  {"info", P::String},      {"youtubeURL", P::String}};
  return specs;
}

// Float properties accept ints: Tiled lets authors type either into a number field. A number
// offered as one of the project's enumerations is stored by Tiled as its text ("53").
template <class Spec>
bool typeFits(const Spec& wanted, const TiledProperty& actual) {
  // Widening goes one way: an Int passes for a Float, but a Float does not pass for a plain Int.
  // Text passes for an Int only if the spec names an enumeration and the text reads as a whole
  // number.
  return wanted.type == actual.type || (wanted.type == P::Float && actual.type == P::Int) ||
         (wanted.type == P::Int && !wanted.enumType.empty() && actual.wholeNumber().has_value());
}

// Gives a message its place, such as: object 12 "bay" (parking). The id is included every time,
// since name and class may both be empty.
std::string describe(const TiledObject& o) {
  std::string text = "object " + std::to_string(o.id);
  if (!o.name.empty()) text += " \"" + o.name + "\"";
  text += " (" + (o.type.empty() ? std::string("no class") : o.type) + ")";
  return text;
}

// Walks the wanted specs, not the properties present: a missing property is no fault, and one that
// no spec names goes unnoticed.
template <class Spec>
void checkProperties(const TiledProperties& props, const std::vector<Spec>& specs, const std::string& where,
                     std::vector<std::string>& faults) {
  for (const auto& spec : specs) {
    const TiledProperty* p = props.find(spec.name);
    if (p && !typeFits(spec, *p))
      faults.push_back(where + ": property \"" + std::string(spec.name) + "\" is " +
                       std::string(tiledPropertyTypeName(p->type)) + ", it should be " +
                       std::string(tiledPropertyTypeName(spec.type)));
  }
}

void checkShape(const TiledObject& o, const ObjectTypeSpec& spec, std::vector<std::string>& faults) {
  const std::string where = describe(o);
  if (std::find(spec.shapes.begin(), spec.shapes.end(), o.shape) == spec.shapes.end()) {
    std::string allowed;
    for (TiledShape s : spec.shapes) allowed += (allowed.empty() ? "" : ", ") + std::string(tiledShapeName(s));
    faults.push_back(where + ": a " + std::string(tiledShapeName(o.shape)) + " cannot be a " + std::string(spec.type) +
                     " (use " + allowed + ")");
    // A wrong shape ends the check, as point counts and sizes mean little until the shape is
    // changed.
    return;
  }
  if (o.shape == S::Polygon && o.points.size() < 3) faults.push_back(where + ": a polygon needs at least 3 points");
  if (o.shape == S::Polyline && o.points.size() < 2) faults.push_back(where + ": a polyline needs at least 2 points");
  if (spec.needsSize && (o.shape == S::Rectangle || o.shape == S::Ellipse) && (o.width <= 0.0 || o.height <= 0.0))
    faults.push_back(where + ": the " + std::string(tiledShapeName(o.shape)) + " has no size");
}

// Examines the raw properties as well as the settings, because s already holds defaults in place
// of bad numbers and would hide them.
void checkPlaceholder(const TiledObject& o, std::vector<std::string>& faults) {
  const std::string where = describe(o);
  const PlaceholderSettings s = readPlaceholder(o);
  const TiledProperty* size = o.properties.find(TRAILER_SIZE_PROPERTY);
  const std::optional<std::int64_t> sizeValue = size ? size->wholeNumber() : std::nullopt;
  // The range is tested before the cast: 4294967349 cut to 32 bits would be 53, a valid size. A
  // size that is absent or not a whole number passes, and s.trailerSize is then the default.
  const bool sizeOk = !sizeValue || (*sizeValue >= 0 && *sizeValue <= std::numeric_limits<int>::max() &&
                                     isTrailerSize(static_cast<int>(*sizeValue)));
  if (!sizeOk) {
    faults.push_back(where + ": trailer size " + std::to_string(*sizeValue) +
                     " is not one of 1, 7, 13, 20, 28, 35, 40, 45, 48, 53, 100");
  } else {
    // The letters depend on the size, so they are judged only once the size is accepted. The
    // length test comes first and keeps front() off an empty string.
    const std::string_view letters = allowedAxleLetters(s.trailerSize);
    if (s.trailerAxlesType.size() != 1 || letters.find(s.trailerAxlesType.front()) == std::string_view::npos)
      faults.push_back(where + ": axle scheme \"" + s.trailerAxlesType + "\" is not allowed for a " +
                       std::to_string(s.trailerSize) + " ft trailer (allowed: " + std::string(letters) + ")");
  }
  const TiledProperty* truck = o.properties.find("truckType");
  const std::optional<std::int64_t> truckValue = truck ? truck->wholeNumber() : std::nullopt;
  if (truckValue && (*truckValue < 1 || *truckValue > TRUCK_TYPE_COUNT))
    faults.push_back(where + ": truck type " + std::to_string(*truckValue) + " is not 1 to 6");
}

// A layer inside a group has a slash in its path, as in group/coins.
bool nestedLayer(const TiledLayer& layer) { return layer.path.find('/') != std::string::npos; }

}  // namespace

bool isLevelObjectType(std::string_view type) {
  return std::find(LEVEL_OBJECT_TYPES.begin(), LEVEL_OBJECT_TYPES.end(), type) != LEVEL_OBJECT_TYPES.end();
}

// Reads the map over the defaults of p, so an absent property changes nothing. With faults null
// the same fallbacks apply silently.
LevelParameters readLevelParameters(const TiledMap& map, std::vector<std::string>* faults) {
  LevelParameters p;
  const TiledProperties& props = map.properties;
  auto bounded = [&](std::string_view name, int fallback, int most) {
    const std::int64_t v = props.getInt(name, fallback);
    // Compared in 64 bits, so a huge number falls back instead of being cut to a small int; 1 and
    // most are both accepted.
    if (v >= 1 && v <= most) return static_cast<int>(v);
    if (faults)
      faults->push_back("map: " + std::string(name) + " " + std::to_string(v) + " is not from 1 to " +
                        std::to_string(most) + "; taken as " + std::to_string(fallback));
    return fallback;
  };
  p.maxImpacts = bounded("maxImpacts", p.maxImpacts, MAX_LEVEL_IMPACTS);
  p.maxTime = bounded("maxTime", p.maxTime, MAX_LEVEL_TIME);
  p.maxGoals = bounded("maxGoals", p.maxGoals, MAX_LEVEL_GOALS);
  p.GOALsEnabled = props.getBool("GOALsEnabled", p.GOALsEnabled);
  p.info = props.getString("info", p.info);
  p.youtubeURL = props.getString("youtubeURL", p.youtubeURL);
  return p;
}

// A rejected number leaves the default from PlaceholderSettings in place. The axle scheme is taken
// as written; checkPlaceholder judges it against the trailer size.
PlaceholderSettings readPlaceholder(const TiledObject& object, std::vector<std::string>* faults) {
  PlaceholderSettings s;
  const TiledProperties& props = object.properties;
  s.position = objectCentre(object);
  s.rotation = object.rotation;
  auto fault = [&](const std::string& what) {
    if (faults) faults->push_back(describe(object) + ": " + what);
  };
  // Both may be written as numbers or, from the Tiled project's enumerations, as their text.
  auto number = [&](std::string_view name, std::int64_t fallback) {
    const TiledProperty* p = props.find(name);
    return p ? p->wholeNumber().value_or(fallback) : fallback;
  };
  const std::int64_t truck = number("truckType", s.truckType);
  if (truck >= 1 && truck <= TRUCK_TYPE_COUNT) s.truckType = static_cast<int>(truck);
  else fault("truck type " + std::to_string(truck) + " is not 1 to 6; taken as " + std::to_string(s.truckType));
  const std::int64_t size = number(TRAILER_SIZE_PROPERTY, s.trailerSize);
  if (size >= 0 && size <= std::numeric_limits<int>::max() && isTrailerSize(static_cast<int>(size)))
    s.trailerSize = static_cast<int>(size);
  else fault("trailer size " + std::to_string(size) + " is not supported; taken as " + std::to_string(s.trailerSize));
  s.trailerAxlesType = props.getString("trailerAxlesType", s.trailerAxlesType);
  auto tint = [&](std::string_view name, double& out) {
    const double v = props.getFloat(name, out);
    // NaN, infinities and magnitudes above 10 leave out at its default; exactly 10 passes.
    if (std::isfinite(v) && std::fabs(v) <= MAX_TINT) out = v;
    else fault(std::string(name) + " " + std::to_string(v) + " is beyond +-10; taken as 0");
  };
  tint("truck_hue", s.truck_hue);
  tint("truck_sat", s.truck_sat);
  tint("truck_bri", s.truck_bri);
  tint("trailer_hue", s.trailer_hue);
  tint("trailer_sat", s.trailer_sat);
  tint("trailer_bri", s.trailer_bri);
  return s;
}

ParkingSettings readParking(const TiledObject& object) {
  ParkingSettings s;
  s.centre = objectCentre(object);
  s.rotation = object.rotation;
  // A bay drawn as another shape, or with a side of 0, keeps the default width and height.
  if (object.shape == S::Rectangle && object.width > 0.0 && object.height > 0.0) {
    s.width = object.width;
    s.height = object.height;
  }
  s.autoWidth = object.properties.getBool("autoWidth", s.autoWidth);
  s.direct = object.properties.getBool("direct", s.direct);
  return s;
}

// An object of that name wins over a layer of that name, whose first object is taken. The result
// points into map and is valid only as long as map is; null means neither gave an object.
const TiledObject* findContractObject(const TiledMap& map, std::string_view name) {
  if (const TiledObject* o = map.findObject(name)) return o;
  const TiledLayer* layer = map.findLayer(name);
  return layer && !layer->objects.empty() ? &layer->objects.front() : nullptr;
}

// The vehicle's own table decides; the level check and the trailer never disagree.
bool isTrailerSize(int feet) { return vehicle::isTrailerSize(feet); }

std::string_view allowedAxleLetters(int feet) { return vehicle::allowedAxleLetters(feet); }

LevelCheck checkLevel(const TiledMapResult& parsed) {
  LevelCheck check;
  // Faults that belong to no object name the map as their place.
  if (!parsed.ok) {
    // There is no map to examine further, so the parse error stands alone.
    check.faults.push_back("map: " + parsed.error);
    return check;
  }
  const TiledMap& map = parsed.map;
  // From here only a missing contract object turns this false; other faults are listed for a level
  // that still counts as loading.
  check.loads = true;
  for (std::string_view name : {PLACEHOLDER_NAME, PARKING_NAME}) {
    const TiledObject* o = findContractObject(map, name);
    if (!o) {
      check.loads = false;
      // A layer found here must be empty, or findContractObject would have returned its first
      // object.
      check.faults.push_back(map.findLayer(name) ? "map: layer \"" + std::string(name) + "\" holds no object"
                                                 : "map: no object or layer named \"" + std::string(name) + "\"");
    } else if (!o->type.empty() && o->type != name) {
      check.faults.push_back(describe(*o) + ": the " + std::string(name) + " must have the class \"" +
                             std::string(name) + "\"");
    }
  }
  for (const auto& w : parsed.warnings) check.faults.push_back(w);
  for (std::string_view name : LEVEL_LAYERS)
    if (!map.findLayer(name)) check.faults.push_back("map: no layer named \"" + std::string(name) + "\"");
  checkProperties(map.properties, mapProperties(), "map", check.faults);
  // Called for its range faults alone; the parameters it returns are dropped.
  readLevelParameters(map, &check.faults);

  map.forEachObject([&](const TiledLayer& layer, const TiledObject& o) {
    // Objects of the authoring grid are dropped at start, whatever they are.
    if (layer.name == GRID_NAME || o.name == GRID_NAME) return;
    const ObjectTypeSpec* spec = findObjectTypeSpec(o.type);
    // The contract objects may leave their class empty; they are found by name.
    if (!spec && o.type.empty() && (o.name == PLACEHOLDER_NAME || o.name == PARKING_NAME))
      spec = findObjectTypeSpec(o.name);
    // The tests below all need a spec, so an unknown type is reported once and the object skipped.
    if (!spec) {
      check.faults.push_back(describe(o) + ": unknown object type \"" + o.type + "\"");
      return;
    }
    checkShape(o, *spec, check.faults);
    checkProperties(o.properties, spec->properties, describe(o), check.faults);
    // Compares the spec's type, not o.type, so a placeholder known by its name alone is checked as
    // well.
    if (spec->type == "truckPlaceholder") checkPlaceholder(o, check.faults);
    if (spec->type == "prop" && layer.name != "props")
      check.faults.push_back(describe(o) + ": a prop must lie in the layer \"props\"");
    if (spec->type == "coin" && nestedLayer(layer))
      check.faults.push_back(describe(o) + ": a coin must lie in a top-level object layer, not in a group");
  });
  return check;
}

LevelCheck checkLevelFile(const std::filesystem::path& file) { return checkLevel(loadTiledMap(file)); }

}  // namespace game
