/*
 * Checks the rules a level file must meet, and the readers that turn its objects and properties
 * into settings. Most tests assemble a map as JSON text from small string builders, parse it, and
 * pass the result to checkLevel, which reports whether the level loads and lists its faults.
 * Faults that stop a level are kept apart from those that are only reported. Other tests read
 * settings from a parsed map and compare values and defaults. The last one compares the Tiled
 * project files on disk with the tables the loader provides.
 */
#include "game/level_contract.h"
#include "game/level_object_types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

using namespace game;

namespace {

// Bare JSON objects without a comma at either end; whoever joins them adds the comma.
const std::string PLACEHOLDER =
    R"({"id":1,"name":"truckPlaceholder","type":"truckPlaceholder","point":true,"x":500,"y":300,"rotation":0})";
// A rectangle is placed by its corner: 550 by 90 from (100, 255) has its centre at (375, 300).
const std::string PARKING =
    R"({"id":2,"name":"parking","type":"parking","x":100,"y":255,"width":550,"height":90,"rotation":0})";

// The objects are given as JSON text, already separated by commas; an empty string makes an empty
// layer.
std::string layer(const std::string& name, const std::string& objects = "") {
  return R"({"id":1,"name":")" + name + R"(","type":"objectgroup","objects":[)" + objects + "]}";
}

// A level with the four standard layers, the given contract layer text and map properties.
std::string level(const std::string& levelObjects, const std::string& extraLayers = "",
                  const std::string& properties = "[]") {
  // The contract objects go into the layer "level". The other four stay empty, so a fault can come
  // only from what a test passes in or leaves out.
  std::string layers = layer("asphalt") + "," + layer("buildings") + "," + layer("props") + "," +
                       layer("propsOverlay") + "," + layer("level", levelObjects);
  // A comma is added only when a layer follows, as JSON allows none at the end of an array.
  if (!extraLayers.empty()) layers += "," + extraLayers;
  return R"({"type":"map","version":"1.8","orientation":"orthogonal","properties":)" + properties +
         R"(,"layers":[)" + layers + "]}";
}

// A failed parse is passed on as well, and checkLevel reports the parser's error as a fault, so
// broken text and broken levels are tested the same way.
LevelCheck check(const std::string& text) { return checkLevel(parseTiledMap(text)); }

// True when the piece occurs within at least one fault. Further faults do not matter, so a test
// can look for one of them without listing the rest.
bool hasFault(const LevelCheck& c, const std::string& piece) {
  for (const auto& f : c.faults)
    if (f.find(piece) != std::string::npos) return true;
  return false;
}

TEST(LevelContract, AMinimalLevelPasses) {
  LevelCheck c = check(level(PLACEHOLDER + "," + PARKING));
  EXPECT_TRUE(c.loads);
  // The streamed text is evaluated only when the check fails, that is when there is a fault, so
  // front() is not called on an empty list.
  EXPECT_TRUE(c.faults.empty()) << c.faults.front();
}

TEST(LevelContract, LevelsThatDoNotLoad) {
  struct Case {
    const char* what;
    std::string text;
    const char* fault;
  };
  // Each case leaves the loader without a map or without one of the two contract objects. In the
  // last one a layer has the right name, but that counts only if it holds an object.
  const Case cases[] = {
      {"not JSON", "{oops", "not valid JSON: "},
      {"empty file", "", "not valid JSON: "},
      {"JSON array", "[]", "not a Tiled map"},
      {"map without layers", R"({"type":"map","orientation":"orthogonal"})", "not a Tiled map"},
      {"missing placeholder", level(PARKING), "no object or layer named \"truckPlaceholder\""},
      {"missing parking", level(PLACEHOLDER), "no object or layer named \"parking\""},
      {"empty parking layer", level(PLACEHOLDER, layer("parking")), "layer \"parking\" holds no object"},
  };
  for (const Case& c : cases) {
    LevelCheck result = check(c.text);
    EXPECT_FALSE(result.loads) << c.what;
    // Here a failure can also mean that no fault was reported at all, so the list is tested before
    // its first entry is printed.
    EXPECT_TRUE(hasFault(result, c.fault)) << c.what << ": " << (result.faults.empty() ? "" : result.faults.front());
  }
}

TEST(LevelContract, ContractObjectsMayBeFoundThroughALayerOfTheirName) {
  // The bay has no name of its own and is found only because its layer is called "parking".
  const std::string bayWithoutName = R"({"id":2,"type":"parking","x":0,"y":0,"width":300,"height":80})";
  LevelCheck c = check(level(PLACEHOLDER, layer("parking", bayWithoutName)));
  EXPECT_TRUE(c.loads);
  EXPECT_TRUE(c.faults.empty()) << c.faults.front();
}

TEST(LevelContract, SmallerFaultsKeepTheLevelLoadable) {
  // Takes the properties as a JSON array and appends the bay, so the result is the full content of
  // the contract layer and the properties are the only thing that varies.
  auto placeholderWith = [](const std::string& props) {
    return R"({"id":1,"name":"truckPlaceholder","type":"truckPlaceholder","point":true,"x":0,"y":0,"properties":)" +
           props + "}," + PARKING;
  };
  struct Case {
    const char* what;
    std::string text;
    const char* fault;
  };
  // Every entry keeps both contract objects, and that is what keeps the level loadable. The rest
  // may be wrong in type, range, class, shape or place. Size 20 allows only the letter "a", for
  // example, so "b" is reported, and an object whose x is text is left out by the parser but still
  // listed.
  const Case cases[] = {
      {"map property of the wrong type",
       level(PLACEHOLDER + "," + PARKING, "", R"([{"name":"maxImpacts","type":"string","value":"3"}])"),
       "property \"maxImpacts\" is string, it should be int"},
      {"unsupported trailer size",
       level(placeholderWith(R"([{"name":"trailerSize_20_28_35_40_45_48_53_100_13_7_1","type":"int","value":54}])")),
       "trailer size 54"},
      {"letter not allowed for the size",
       level(placeholderWith(R"([{"name":"trailerSize_20_28_35_40_45_48_53_100_13_7_1","type":"int","value":20},)"
                             R"({"name":"trailerAxlesType","type":"string","value":"b"}])")),
       "axle scheme \"b\" is not allowed for a 20 ft trailer"},
      {"truck type out of range", level(placeholderWith(R"([{"name":"truckType","type":"int","value":7}])")),
       "truck type 7"},
      {"placeholder of another class",
       level(R"({"id":1,"name":"truckPlaceholder","type":"coin","point":true,"x":0,"y":0},)" + PARKING),
       "must have the class \"truckPlaceholder\""},
      {"unknown object type", level(PLACEHOLDER + "," + PARKING + R"(,{"id":3,"type":"tree","x":0,"y":0})"),
       "unknown object type \"tree\""},
      {"object without class", level(PLACEHOLDER + "," + PARKING + R"(,{"id":3,"x":0,"y":0})"),
       "unknown object type \"\""},
      {"wrong shape", level(PLACEHOLDER + "," + PARKING + R"(,{"id":3,"type":"curb","point":true,"x":0,"y":0})"),
       "a point cannot be a curb"},
      {"polygon too small",
       level(PLACEHOLDER + "," + PARKING +
             R"(,{"id":3,"type":"polyBuilding","x":0,"y":0,"polygon":[{"x":0,"y":0},{"x":1,"y":0}]})"),
       "at least 3 points"},
      {"building without size",
       level(PLACEHOLDER + "," + PARKING + R"(,{"id":3,"type":"scalableBuilding","x":0,"y":0})"), "has no size"},
      {"object property of the wrong type",
       level(PLACEHOLDER + "," + PARKING +
             R"(,{"id":3,"type":"wall","x":0,"y":0,"polyline":[{"x":0,"y":0},{"x":9,"y":0}],)"
             R"("properties":[{"name":"paddingPerc","type":"float","value":40.5}]})"),
       "property \"paddingPerc\" is float, it should be int"},
      {"prop outside props",
       level(PLACEHOLDER + "," + PARKING + R"(,{"id":3,"type":"prop","x":0,"y":0,"width":9,"height":9})"),
       "a prop must lie in the layer \"props\""},
      {"coin in a group",
       level(PLACEHOLDER + "," + PARKING,
             R"({"type":"group","name":"g","layers":[)" + layer("coins", R"({"id":3,"type":"coin","point":true})") +
                 "]}"),
       "a coin must lie in a top-level object layer"},
      {"broken object skipped by the parser", level(PLACEHOLDER + "," + PARKING + R"(,{"id":3,"x":"left"})"),
       "x is not a number"},
      {"standard layer missing",
       R"({"type":"map","layers":[)" + layer("level", PLACEHOLDER + "," + PARKING) + "]}", "no layer named \"props\""},
  };
  // Both halves matter: the fault has to be reported, and loads has to stay true in spite of it.
  for (const Case& c : cases) {
    LevelCheck result = check(c.text);
    EXPECT_TRUE(result.loads) << c.what;
    EXPECT_TRUE(hasFault(result, c.fault)) << c.what << ": " << (result.faults.empty() ? "(none)" : result.faults.front());
  }
}

TEST(LevelContract, GridObjectsAreNotChecked) {
  // The same unknown type in another layer would be a fault; in the layer "grid" it passes, even
  // without a position.
  LevelCheck c = check(level(PLACEHOLDER + "," + PARKING, layer("grid", R"({"id":3,"type":"whatever"})")));
  EXPECT_TRUE(c.faults.empty()) << c.faults.front();
}

TEST(LevelContract, ReadsParametersWithDefaults) {
  // Covers three situations: maxTime and GOALsEnabled are given with the right type and read,
  // maxGoals has the wrong type, and the remaining parameters are absent. The last two both end in
  // the default.
  TiledMapResult r = parseTiledMap(level(PLACEHOLDER + "," + PARKING, "",
                                         R"([{"name":"maxTime","type":"int","value":90},)"
                                         R"({"name":"GOALsEnabled","type":"bool","value":true},)"
                                         R"({"name":"maxGoals","type":"string","value":"x"}])"));
  ASSERT_TRUE(r.ok);
  LevelParameters p = readLevelParameters(r.map);
  EXPECT_EQ(p.maxTime, 90);
  EXPECT_TRUE(p.GOALsEnabled);
  EXPECT_EQ(p.maxImpacts, 5);
  EXPECT_EQ(p.maxGoals, 3);  // wrong type: the default
  EXPECT_EQ(p.info, "Put any information here");
  EXPECT_EQ(p.youtubeURL, "");
}

TEST(LevelContract, ReadsThePlaceholderAndTheBay) {
  TiledMapResult r = loadTiledMap(std::string(VARNOCK_TEST_FIXTURES) + "/tiled/every_shape.tmj");
  ASSERT_TRUE(r.ok) << r.error;
  // The result of the search is dereferenced directly, so the fixture has to contain both contract
  // objects.
  PlaceholderSettings ph = readPlaceholder(*findContractObject(r.map, PLACEHOLDER_NAME));
  EXPECT_DOUBLE_EQ(ph.position.x, 300);
  // Rotation is handed on in radians, so a quarter turn reads as pi / 2.
  EXPECT_DOUBLE_EQ(ph.rotation, std::numbers::pi / 2);
  EXPECT_EQ(ph.truckType, 3);
  EXPECT_EQ(ph.trailerSize, 28);
  EXPECT_EQ(ph.trailerAxlesType, "b");
  EXPECT_DOUBLE_EQ(ph.truck_hue, 0.25);
  EXPECT_DOUBLE_EQ(ph.trailer_bri, -1.0);  // an int typed into a float field
  EXPECT_DOUBLE_EQ(ph.trailer_sat, 0.0);

  ParkingSettings bay = readParking(*findContractObject(r.map, PARKING_NAME));
  // A 400 x 90 rectangle at (1000, 500) turned by 180 degrees about its corner.
  EXPECT_NEAR(bay.centre.x, 800, 1e-9);
  // The half size (200, 45) turned by 180 degrees becomes (-200, -45), so the centre is 1000 - 200
  // = 800 and 500 - 45 = 455. The tolerance covers the rounding of the sine and cosine.
  EXPECT_NEAR(bay.centre.y, 455, 1e-9);
  EXPECT_DOUBLE_EQ(bay.width, 400);
  EXPECT_DOUBLE_EQ(bay.height, 90);
  EXPECT_TRUE(bay.direct);
  EXPECT_FALSE(bay.autoWidth);

  // A point has no size and this one no properties, so what comes back are the defaults of the
  // reader: 350 by 90, with the automatic width on.
  TiledObject point;
  point.shape = TiledShape::Point;
  ParkingSettings defaults = readParking(point);
  EXPECT_DOUBLE_EQ(defaults.width, 350);
  EXPECT_DOUBLE_EQ(defaults.height, 90);
  EXPECT_TRUE(defaults.autoWidth);
  EXPECT_FALSE(defaults.direct);
}

TEST(LevelContract, TrailerSizesAndLetters) {
  for (int feet : {1, 7, 13, 20, 28, 35, 40, 45, 48, 53, 100}) EXPECT_TRUE(isTrailerSize(feet)) << feet;
  // Values next to supported sizes and a negated one show that sizes are matched exactly, not by
  // range or magnitude.
  for (int feet : {0, 2, 52, 54, 99, 101, -53}) EXPECT_FALSE(isTrailerSize(feet)) << feet;
  EXPECT_EQ(allowedAxleLetters(53), "abcdefghij");
  EXPECT_EQ(allowedAxleLetters(20), "a");
  // An unsupported size has no letters at all, so the answer is an empty string and not an error.
  EXPECT_EQ(allowedAxleLetters(54), "");
}

}  // namespace

// Tiled stores the project's enumerations as text; the numbers they spell are read as numbers.
TEST(LevelContract, EnumerationsStoredAsTextReadAsTheirNumbers) {
  // Each value is a string with a propertytype beside it. The axle letter is meant to stay text,
  // while the size and the truck type have to come out as integers.
  const std::string placeholder =
      R"({"id":1,"name":"truckPlaceholder","type":"truckPlaceholder","point":true,"x":0,"y":0,"properties":[)"
      R"({"name":"trailerAxlesType","propertytype":"AxleScheme","type":"string","value":"b"},)"
      R"({"name":"trailerSize_20_28_35_40_45_48_53_100_13_7_1","propertytype":"TrailerSize","type":"string","value":"28"},)"
      R"({"name":"truckType","propertytype":"TruckType","type":"string","value":"3"}]})";
  // The parsed map is kept, so the check and the reader work on the same data: text that passes
  // without a fault must also be read as its number.
  TiledMapResult parsed = parseTiledMap(level(placeholder + "," + PARKING));
  LevelCheck c = checkLevel(parsed);
  EXPECT_TRUE(c.faults.empty()) << c.faults.front();
  const PlaceholderSettings s = readPlaceholder(*findContractObject(parsed.map, PLACEHOLDER_NAME));
  EXPECT_EQ(s.truckType, 3);
  EXPECT_EQ(s.trailerSize, 28);
  EXPECT_EQ(s.trailerAxlesType, "b");

  // Text that spells no number is still the wrong type; the level parameters take no text at all.
  std::string wrong = placeholder;
  // The 11 characters replaced are "value":"3" with its quotes. Only truckType matches, since the
  // size is "28" and the closing quote is part of the search.
  wrong.replace(wrong.find(R"("value":"3")"), 11, R"("value":"three")");
  EXPECT_TRUE(hasFault(check(level(wrong + "," + PARKING)), "property \"truckType\" is string, it should be int"));
}

// The Tiled project under tools/tiled is made from the loader's table (tools/tiled_types); when the
// loader reads another property or default, this fails until the files are made again.
TEST(LevelContract, TheTiledProjectOffersWhatTheLoaderReads) {
  const std::filesystem::path dir = std::filesystem::path(VARNOCK_TEST_FIXTURES) / ".." / ".." / "tools" / "tiled";
  // Parsing runs with exceptions off, so a missing or broken file gives a discarded value. That
  // compares unequal and fails with the hint below instead of throwing. The ordered type keeps the
  // keys as they stand in the file.
  auto read = [&](const char* name) {
    std::ifstream in(dir / name);
    return nlohmann::ordered_json::parse(in, nullptr, false);
  };
  EXPECT_EQ(read("objecttypes.json"), tiledObjectTypes()) << "run build/tools/tiled_types tools/tiled";
  EXPECT_EQ(read("varnock.tiled-project"), tiledProject()) << "run build/tools/tiled_types tools/tiled";

  // Every class the loader builds is there, with every property the check knows of.
  ASSERT_EQ(levelObjectTypeSpecs().size(), LEVEL_OBJECT_TYPES.size());
  // The sizes were asserted equal just before, so the index is valid in both lists. The types must
  // also come in the same order.
  for (size_t i = 0; i < LEVEL_OBJECT_TYPES.size(); ++i) EXPECT_EQ(levelObjectTypeSpecs()[i].type, LEVEL_OBJECT_TYPES[i]);
  // The table's defaults are the readers' own.
  const ObjectTypeSpec* ph = findObjectTypeSpec("truckPlaceholder");
  const ObjectTypeSpec* bay = findObjectTypeSpec("parking");
  // Stops the test here if either type is missing, as both pointers are followed below.
  ASSERT_TRUE(ph && bay);
  // Default-constructed settings hold the values used when an object sets no property, so they
  // serve as the reference for the table.
  const PlaceholderSettings phDefaults;
  const ParkingSettings bayDefaults;
  for (const auto& p : ph->properties) {
    // The table keeps the defaults of the two number enumerations as text, so the integers are
    // converted before they are compared.
    if (p.name == "truckType") EXPECT_EQ(p.defaultValue, std::to_string(phDefaults.truckType));
    if (p.name == TRAILER_SIZE_PROPERTY) EXPECT_EQ(p.defaultValue, std::to_string(phDefaults.trailerSize));
    if (p.name == "trailerAxlesType") EXPECT_EQ(p.defaultValue, phDefaults.trailerAxlesType);
  }
  for (const auto& p : bay->properties) {
    if (p.name == "autoWidth") EXPECT_EQ(p.defaultValue, bayDefaults.autoWidth);
    if (p.name == "direct") EXPECT_EQ(p.defaultValue, bayDefaults.direct);
  }
  // The enumerations hold exactly what the placeholder accepts.
  for (const auto& e : levelEnumTypes()) {
    // The enumeration values are text, and stoi throws on one that does not begin with a number,
    // which also fails the test.
    if (e.name == "TrailerSize")
      for (const auto& v : e.values) EXPECT_TRUE(isTrailerSize(std::stoi(v))) << v;
    if (e.name == "TruckType") EXPECT_EQ(e.values.size(), size_t(TRUCK_TYPE_COUNT));
  }
}
