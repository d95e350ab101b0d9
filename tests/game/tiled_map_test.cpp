/*
 * Covers the reader that turns Tiled map text into layers, objects and typed properties, and the
 * geometry helpers that work on the objects. One group of tests loads a fixture file and compares
 * what was read; the others build small maps as text to reach a single fault each. Two kinds of
 * trouble are kept apart throughout: input that is no map gives a result that is not ok with an
 * error, while a broken part inside a map is left out with a warning and the result stays ok.
 */
#include "game/tiled_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace game;

namespace {

const std::string FIXTURES = VARNOCK_TEST_FIXTURES;

TiledMapResult loadGood() { return loadTiledMap(FIXTURES + "/tiled/every_shape.tmj"); }

// Throws instead of returning null, so a fixture without the object fails the test with its name
// rather than crashing on a null pointer. The reference comes from the map, so the caller keeps
// its result in a local while using it.
const TiledObject& object(const TiledMap& map, const char* name) {
  const TiledObject* o = map.findObject(name);
  if (!o) throw std::runtime_error(std::string("fixture lacks ") + name);
  return *o;
}

TEST(TiledMap, ReadsTheMapHeaderAndTypedProperties) {
  TiledMapResult r = loadGood();
  ASSERT_TRUE(r.ok) << r.error;
  // The text after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  const TiledMap& m = r.map;
  EXPECT_EQ(m.version, "1.8");
  EXPECT_EQ(m.tiledVersion, "1.8.2");
  EXPECT_EQ(m.orientation, "orthogonal");
  EXPECT_EQ(m.width, 30);
  EXPECT_EQ(m.height, 20);
  EXPECT_EQ(m.tileWidth, 32);
  EXPECT_EQ(m.nextObjectId, 10);
  ASSERT_EQ(m.tilesets.size(), 1u);
  EXPECT_EQ(m.tilesets[0].source, "props.tsx");

  const TiledProperties& p = m.properties;
  EXPECT_TRUE(p.getBool("GOALsEnabled"));
  EXPECT_EQ(p.getString("info"), "Back in slowly.\nMind the kerb.");
  EXPECT_EQ(p.getInt("maxImpacts"), 3);
  EXPECT_DOUBLE_EQ(p.getFloat("weight"), 2.5);
  EXPECT_DOUBLE_EQ(p.getFloat("maxTime"), 120.0);  // ints read as floats too
  EXPECT_EQ(p.getColor("tint"), (TiledColor{0xff, 0x00, 0x10, 0x80}));
  EXPECT_EQ(p.getColor("unset").a, 0);
  EXPECT_EQ(p.getFile("music"), "../sfx/yard.ogg");
  EXPECT_EQ(p.getObject("target"), 2);
  const TiledProperty* weather = p.find("weather");
  ASSERT_NE(weather, nullptr);
  EXPECT_EQ(weather->type, TiledPropertyType::Class);
  EXPECT_EQ(weather->className, "Weather");
  EXPECT_EQ(weather->members["wind"], 3);
  // A getter of another type, or an absent name, answers the fallback.
  EXPECT_EQ(p.getInt("info", -4), -4);
  // Nothing is converted between types on the way out: a number does not read as text, and the
  // file path in music is reachable through getFile but not through getString.
  EXPECT_EQ(p.getString("maxImpacts", "none"), "none");
  EXPECT_EQ(p.getString("music", "x"), "x");
  EXPECT_FALSE(p.getBool("absent", false));
}

TEST(TiledMap, ReadsEveryShapeAndTheClassBeforeTheType) {
  TiledMapResult r = loadGood();
  ASSERT_TRUE(r.ok) << r.error;
  const TiledMap& m = r.map;

  const TiledObject& ph = object(m, "truckPlaceholder");
  EXPECT_EQ(ph.shape, TiledShape::Point);
  EXPECT_EQ(ph.type, "truckPlaceholder");
  EXPECT_DOUBLE_EQ(ph.rotationDegrees, 90.0);
  // Tiled stores degrees; the object keeps them and also carries the same turn in radians, which
  // the geometry helpers use.
  EXPECT_DOUBLE_EQ(ph.rotation, std::numbers::pi / 2);
  EXPECT_EQ(ph.properties.getInt("truckType"), 3);

  const TiledObject& bay = object(m, "parking");
  EXPECT_EQ(bay.type, "parking");
  EXPECT_EQ(bay.shape, TiledShape::Rectangle);
  EXPECT_EQ(object(m, "roundabout").shape, TiledShape::Ellipse);

  const TiledObject& yard = object(m, "yard");
  EXPECT_EQ(yard.shape, TiledShape::Polygon);
  // Points stay relative to the object's own origin and are not yet placed or turned on the map;
  // objectOutline and objectCentre do that.
  EXPECT_EQ(yard.points, (std::vector<TiledPoint>{{0, 0}, {100, 0}, {100, 50}}));
  const TiledObject& kerb = object(m, "kerb");
  EXPECT_EQ(kerb.shape, TiledShape::Polyline);
  EXPECT_EQ(kerb.points.size(), 4u);

  const TiledObject& sign = object(m, "sign");
  EXPECT_EQ(sign.shape, TiledShape::Text);
  EXPECT_EQ(sign.text, "DOCK 4");
  // The value is 2^31 + 2. Tiled keeps flip flags in the top bits of a gid, so it does not fit a
  // signed 32-bit int, and the reader leaves the flags in place.
  EXPECT_EQ(object(m, "tree").gid, 2147483650u);
}

TEST(TiledMap, AppliesGroupOffsetsOpacityAndVisibilityToChildren) {
  TiledMapResult r = loadGood();
  ASSERT_TRUE(r.ok) << r.error;
  const TiledMap& m = r.map;

  const TiledLayer* buildings = m.findLayer("buildings");
  ASSERT_NE(buildings, nullptr);
  // The path joins the names of the enclosing groups and the layer's own with slashes.
  EXPECT_EQ(buildings->path, "town/block/buildings");
  // Offsets add up: town (100, 50) + block (10, 20) + buildings (1, 2).
  EXPECT_DOUBLE_EQ(buildings->offsetX, 111.0);
  EXPECT_DOUBLE_EQ(buildings->offsetY, 72.0);
  // The local values are the layer's own, as written in the file; those without the prefix include
  // all groups above it.
  EXPECT_DOUBLE_EQ(buildings->localOffsetX, 1.0);
  // Opacity multiplies down the groups, so 0.5 and 0.8 give 0.4, and the objects inside take the
  // same result.
  EXPECT_DOUBLE_EQ(buildings->opacity, 0.5 * 0.8);
  EXPECT_TRUE(buildings->localVisible);
  EXPECT_FALSE(buildings->visible);  // the block group is hidden

  const TiledObject& box = object(m, "box");
  // Object coordinates already contain the summed offset, 121 here. Adding the layer's offset
  // again when placing the object would shift it twice.
  EXPECT_DOUBLE_EQ(box.x, 10.0 + 111.0);
  EXPECT_DOUBLE_EQ(box.y, 20.0 + 72.0);
  EXPECT_FALSE(box.visible);
  EXPECT_DOUBLE_EQ(box.opacity, 0.4);
  EXPECT_EQ(m.findLayer("town")->properties.getString("district"), "docks");

  // Objects of top-level layers keep their coordinates.
  EXPECT_DOUBLE_EQ(object(m, "truckPlaceholder").x, 300.0);

  const TiledLayer* ground = m.findLayer("ground");
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->kind, TiledLayerKind::TileLayer);
  // The last id has its top bit set as well, so tile data needs unsigned 32-bit values.
  EXPECT_EQ(ground->data, (std::vector<std::uint32_t>{1, 2, 0, 2147483649u}));
  const TiledLayer* backdrop = m.findLayer("backdrop");
  ASSERT_NE(backdrop, nullptr);
  EXPECT_EQ(backdrop->kind, TiledLayerKind::ImageLayer);
  EXPECT_EQ(backdrop->image, "../art/sky.png");
  EXPECT_DOUBLE_EQ(backdrop->offsetX, -5.0);

  int count = 0;
  m.forEachObject([&](const TiledLayer&, const TiledObject&) { ++count; });
  EXPECT_EQ(count, 9);
}

TEST(TiledMap, CentreAndOutlineTurnAboutTheObjectOrigin) {
  TiledObject rect;
  rect.x = 100;
  rect.y = 200;
  rect.width = 40;
  rect.height = 20;
  rect.rotation = std::numbers::pi / 2;  // 90 degrees clockwise: +x goes to +y
  // The rectangle turns about its top left corner, not its middle. Half its size, (20, 10), turned
  // by 90 degrees becomes (-10, 20), and added to (100, 200) gives (90, 220).
  TiledPoint c = objectCentre(rect);
  EXPECT_NEAR(c.x, 100 - 10, 1e-9);
  EXPECT_NEAR(c.y, 200 + 20, 1e-9);
  std::vector<TiledPoint> outline = objectOutline(rect);
  ASSERT_EQ(outline.size(), 4u);
  // Corner 1 is the top right one before turning: (40, 0) becomes (0, 40), hence (100, 240).
  // Callers that pick a corner by index rely on this order.
  EXPECT_NEAR(outline[1].x, 100, 1e-9);
  EXPECT_NEAR(outline[1].y, 240, 1e-9);

  TiledObject poly;
  poly.x = 10;
  poly.y = 10;
  poly.shape = TiledShape::Polygon;
  poly.points = {{0, 0}, {30, 0}, {0, 30}};
  c = objectCentre(poly);
  // The mean of the three corners is (10, 10) from the origin, which gives (20, 20). The middle of
  // the bounding box would be (25, 25), so the two are told apart.
  EXPECT_NEAR(c.x, 20, 1e-9);
  EXPECT_NEAR(c.y, 20, 1e-9);

  TiledObject ellipse = rect;
  ellipse.shape = TiledShape::Ellipse;
  ellipse.rotation = 0;
  outline = objectOutline(ellipse);
  ASSERT_EQ(outline.size(), static_cast<std::size_t>(ELLIPSE_OUTLINE_POINTS));
  // The box runs from (100, 200) to (140, 220), so the ellipse's middle is (120, 210) and the
  // first point lies its half width of 20 to the right.
  EXPECT_NEAR(outline[0].x, 140, 1e-9);  // rightmost point first
  EXPECT_NEAR(outline[0].y, 210, 1e-9);
}

// A minimal map around the given layers text.
std::string mapWith(const std::string& layers, const std::string& properties = "[]") {
  return R"({"type":"map","version":"1.8","orientation":"orthogonal","width":2,"height":2,"tilewidth":32,)"
         R"("tileheight":32,"properties":)" +
         properties + R"(,"layers":)" + layers + "}";
}

TEST(TiledMap, RefusesWhatIsNotAMap) {
  struct Case {
    const char* what;
    std::string text;
    const char* errorStart;
  };
  // The first group of rows does not parse as JSON at all, and that includes NaN, a number beyond
  // a double and a stray byte. The rest parses but has the wrong shape. The last row belongs there
  // too: its brackets match, but they go 100000 levels deep.
  const Case cases[] = {
      {"empty", "", "not valid JSON: "},
      {"blank", "   \n", "not valid JSON: "},
      {"truncated", R"({"type":"map","layers":[)", "not valid JSON: "},
      {"NaN literal", R"({"type":"map","layers":[],"width":NaN})", "not valid JSON: "},
      {"number too large for a double", R"({"type":"map","layers":[],"width":1e400})", "not valid JSON: "},
      {"ill-formed UTF-8", "{\"type\":\"map\",\"name\":\"\xff\",\"layers\":[]}", "not valid JSON: "},
      {"array", "[1,2,3]", "not a Tiled map: "},
      {"string", "\"map\"", "not a Tiled map: "},
      {"tileset", R"({"type":"tileset","layers":[]})", "not a Tiled map: "},
      {"type not text", R"({"type":["map"],"layers":[]})", "not a Tiled map: "},
      {"no type nor orientation", R"({"layers":[]})", "not a Tiled map: "},
      {"no layers", R"({"type":"map","orientation":"orthogonal"})", "not a Tiled map: "},
      {"layers not a list", R"({"type":"map","layers":{}})", "not a Tiled map: "},
      {"nested too deep", std::string(100000, '[') + std::string(100000, ']'), "not a Tiled map: "},
  };
  for (const Case& c : cases) {
    TiledMapResult r;
    // The result is declared outside the macro so that it can be inspected afterwards. Bad input
    // must come back as an error, never as an exception.
    EXPECT_NO_THROW(r = parseTiledMap(c.text)) << c.what;
    EXPECT_FALSE(r.ok) << c.what;
    // Searching backwards from position 0 can match only at the very start, so this tests for a
    // prefix and leaves the detail after it free.
    EXPECT_EQ(r.error.rfind(c.errorStart, 0), 0u) << c.what << ": " << r.error;
  }
  // No bracket codes from the JSON library in what authors read.
  EXPECT_EQ(parseTiledMap("").error.find("[json.exception"), std::string::npos);
}

TEST(TiledMap, SkipsBrokenPartsWithAWarningAndKeepsTheRest) {
  struct Case {
    const char* what;
    std::string text;
    const char* warning;  // a piece of the expected warning
    int objects;          // objects that survive
    int properties;       // map properties that survive
  };
  // Stands in front of the broken object in the rows that use it. A count of 1 then shows that the
  // broken one was dropped and its neighbour was kept.
  const std::string good = R"({"id":1,"name":"ok","type":"coin","point":true,"x":1,"y":2})";
  auto layer = [](const std::string& objects) {
    return R"([{"id":1,"name":"l","type":"objectgroup","objects":[)" + objects + "]}]";
  };
  // Values are refused, not bent to fit: 2.5 is not rounded to an int and 1 is not taken for true.
  // An object with one bad polygon point is dropped whole, not kept with fewer points.
  const Case cases[] = {
      {"int property holding text", mapWith("[]", R"([{"name":"maxImpacts","type":"int","value":"five"}])"),
       "maxImpacts", 0, 0},
      {"int property with a fraction", mapWith("[]", R"([{"name":"maxImpacts","type":"int","value":2.5}])"),
       "maxImpacts", 0, 0},
      {"int property beyond int64", mapWith("[]", R"([{"name":"n","type":"int","value":1e30}])"), "\"n\"", 0, 0},
      {"bool property holding a number", mapWith("[]", R"([{"name":"GOALsEnabled","type":"bool","value":1}])"),
       "GOALsEnabled", 0, 0},
      {"bad colour", mapWith("[]", R"([{"name":"c","type":"color","value":"#12345"}])"), "colour", 0, 0},
      {"unknown property type", mapWith("[]", R"([{"name":"c","type":"vector","value":1}])"), "vector", 0, 0},
      {"property without value", mapWith("[]", R"([{"name":"c","type":"int"}])"), "no value", 0, 0},
      {"properties not a list", mapWith("[]", R"({"a":1})"), "properties", 0, 0},
      {"huge coordinate", mapWith(layer(good + R"(,{"id":2,"x":1e300,"y":0})")), "out of range", 1, 0},
      {"coordinate is text", mapWith(layer(good + R"(,{"id":2,"x":"12","y":0})")), "not a number", 1, 0},
      {"id is a real", mapWith(layer(good + R"(,{"id":2.5})")), "id", 1, 0},
      {"id beyond int", mapWith(layer(good + R"(,{"id":99999999999})")), "id", 1, 0},
      {"object not an object", mapWith(layer(good + ",42")), "not an object", 1, 0},
      {"polygon point broken", mapWith(layer(good + R"(,{"id":2,"polygon":[{"x":0}, 5]})")), "point", 1, 0},
      {"polyline not a list", mapWith(layer(good + R"(,{"id":2,"polyline":3})")), "not a list", 1, 0},
      {"unknown layer type", mapWith(R"([{"id":1,"name":"x","type":"hexlayer"}])"), "unknown layer type", 0, 0},
      {"layer not an object", mapWith("[7]"), "not an object", 0, 0},
      {"opacity is text", mapWith(R"([{"id":1,"name":"x","type":"objectgroup","opacity":"half"}])"), "opacity", 0,
       0},
      {"tile data short", mapWith(R"([{"id":1,"name":"t","type":"tilelayer","width":3,"height":3,"data":[1]}])"),
       "tile data", 0, 0},
      {"tile data compressed",
       mapWith(R"([{"id":1,"name":"t","type":"tilelayer","width":1,"height":1,"data":"eJw=","encoding":"base64",)"
               R"("compression":"zlib"}])"),
       "compression", 0, 0},
  };
  for (const Case& c : cases) {
    TiledMapResult r;
    EXPECT_NO_THROW(r = parseTiledMap(c.text)) << c.what;
    // A broken part must not turn the whole map into an error. Both checks stop the test when they
    // fail, since front() below needs at least one warning.
    ASSERT_TRUE(r.ok) << c.what << ": " << r.error;
    ASSERT_FALSE(r.warnings.empty()) << c.what;
    bool found = false;
    // Any of the warnings may carry the expected piece, so extra warnings for the same fault do no
    // harm.
    for (const auto& w : r.warnings) found = found || w.find(c.warning) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": " << r.warnings.front();
    int objects = 0;
    r.map.forEachObject([&](const TiledLayer&, const TiledObject&) { ++objects; });
    EXPECT_EQ(objects, c.objects) << c.what;
    EXPECT_EQ(static_cast<int>(r.map.properties.all().size()), c.properties) << c.what;
  }
}

TEST(TiledMap, ToleratesMissingOptionalFields) {
  // No id, name, visible, opacity, offsets, size or rotation anywhere.
  TiledMapResult r = parseTiledMap(R"({"type":"map","layers":[{"type":"group","layers":[)"
                                   R"({"type":"objectgroup","objects":[{"x":5,"y":6}]}]}]})");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty());
  int count = 0;
  r.map.forEachObject([&](const TiledLayer& layer, const TiledObject& o) {
    ++count;
    // The group and the layer both lack a name, so the path is two empty names with the slash
    // between them.
    EXPECT_EQ(layer.path, "/");
    // An object without a shape key is a rectangle, even with no size given.
    EXPECT_EQ(o.shape, TiledShape::Rectangle);
    EXPECT_TRUE(o.visible);
    EXPECT_DOUBLE_EQ(o.x, 5);
  });
  // The checks above run inside the callback and would pass unnoticed if it were never called.
  EXPECT_EQ(count, 1);
}

TEST(TiledMap, DecodesUncompressedBase64TileData) {
  // Little-endian ids 1 and 0x80000002.
  TiledMapResult r = parseTiledMap(mapWith(
      R"([{"id":1,"name":"t","type":"tilelayer","width":2,"height":1,"encoding":"base64","data":"AQAAAAIAAIA="}])"));
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
  EXPECT_EQ(r.map.findLayer("t")->data, (std::vector<std::uint32_t>{1u, 0x80000002u}));
}

TEST(TiledMap, DeepGroupNestingIsCutWithAWarning) {
  std::string layers = R"({"type":"objectgroup","name":"bottom","objects":[{"x":1,"y":1}]})";
  // Wraps from the inside out, so the object layer ends up under 60 groups.
  for (int i = 0; i < 60; ++i) layers = R"({"type":"group","name":"g","layers":[)" + layers + "]}";
  TiledMapResult r;
  EXPECT_NO_THROW(r = parseTiledMap(mapWith("[" + layers + "]")));
  // Too much depth costs only the part below the cut: the map still loads, but the layer at the
  // bottom is gone.
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_FALSE(r.warnings.empty());
  EXPECT_EQ(r.map.findLayer("bottom"), nullptr);
}

TEST(TiledMap, UnreadableFileIsAnError) {
  TiledMapResult r = loadTiledMap(FIXTURES + "/tiled/absent.tmj");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error.rfind("cannot read ", 0), 0u) << r.error;
  // On Linux a folder can open like a file and fail only when read, so a successful open alone
  // does not prove that there is text.
  r = loadTiledMap(FIXTURES + "/tiled");  // a folder
  EXPECT_FALSE(r.ok);
}

TEST(TiledColor, ParsesTiledColourTexts) {
  TiledColor c;
  // With eight digits Tiled puts alpha first, while TiledColor holds it last: ff is the alpha and
  // 10, 20, 30 are red, green and blue.
  EXPECT_TRUE(parseTiledColor("#ff102030", c));
  EXPECT_EQ(c, (TiledColor{0x10, 0x20, 0x30, 0xff}));
  // Six digits carry no alpha, and the colour is then fully opaque.
  EXPECT_TRUE(parseTiledColor("#A0B0C0", c));
  EXPECT_EQ(c, (TiledColor{0xa0, 0xb0, 0xc0, 0xff}));
  // Covers no text, no digits, five and seven digits, letters outside hex, and a missing # sign.
  for (const char* bad : {"", "#", "#12345", "#1234567", "#gg102030", "ff10203040"})
    EXPECT_FALSE(parseTiledColor(bad, c)) << bad;
}

}  // namespace
