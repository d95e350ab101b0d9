/*
 * Builds levels from Tiled maps and checks the resulting node tree, the counts of unknown and
 * broken objects, and the log. One fixture map supplies the detailed checks of classes and values,
 * short inline maps supply the failures, and the shipped levels are built as a final sweep. Inline
 * text goes through parseTiledMap and then buildLevel, while files go through loadLevelFile; both
 * give a LoadedLevel whose level is null when loading failed, with the reason in error. The last
 * test calls buildLayers with its own registry, so it needs none of the nodes a full level must
 * have.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/area_2d.h"
#include "engine/light2d.h"
#include "engine/line2d.h"
#include "engine/log.h"
#include "engine/polygon2d.h"
#include "engine/static_body_2d.h"
#include "game/level.h"
#include "game/level_loader.h"
#include "game_harness.h"
#include "state/level_catalogue.h"
#include "vehicle/truck_placeholder.h"
#include "world/coin.h"
#include "world/coin_gate.h"
#include "world/curb.h"
#include "world/parking.h"
#include "world/picture.h"
#include "world/poly_building.h"
#include "world/poly_outlined.h"
#include "world/prop_body.h"
#include "world/scalable_building.h"
#include "world/static_obstacle.h"
#include "world/tall_wall.h"
#include "world/wall.h"

using testing_support::LogCapture;

namespace {

// Declared before EVERY_CLASS because globals in one source file are initialised in order, and the
// next line already uses it.
const std::filesystem::path FIXTURES = VARNOCK_TEST_FIXTURES;
const std::string EVERY_CLASS = (FIXTURES / "levels" / "every_class.tmj").string();

// Binary mode keeps each byte as stored, with no line-end conversion. A file that cannot be opened
// gives an empty string, which the caller has to check for.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A parse failure is returned in the same form as a build failure, so callers test only level and
// error. The name inline.tmj is what log messages show as the file.
game::LoadedLevel loadText(const std::string& text) {
  game::TiledMapResult parsed = game::parseTiledMap(text);
  if (!parsed.ok) return {nullptr, parsed.error};
  return game::buildLevel(parsed.map, "inline.tmj");
}

// Lists direct children only, in child order, so comparing the result checks order as well as
// presence.
std::vector<std::string> childNames(const engine::Node& n) {
  std::vector<std::string> out;
  for (const auto& c : n.children()) out.push_back(c->name());
  return out;
}

}  // namespace

TEST(LevelLoader, EveryClassBuildsItsNodeInItsLayer) {
  LogCapture log;
  game::LoadedLevel loaded = game::loadLevelFile(EVERY_CLASS);
  ASSERT_TRUE(loaded.level) << loaded.error;
  game::Level& lv = *loaded.level;

  // Contract nodes are direct children; bays are painted right above the asphalt.
  EXPECT_EQ(childNames(lv), (std::vector<std::string>{"truckPlaceholder", "asphalt", "parking", "spareBay",
                                                      "buildings", "props", "coins", "propsOverlay", "level"}));
  // Each class as the node the doc maps it to, found by the object's name.
  struct Case {
    // Path from the level's root, through the layer and any group, to the object's name.
    const char* path;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*is)(engine::Node*);
  };
  // dynamic_cast also accepts derived classes, so the boundary row rules out TallWall explicitly.
  // The grid row asks only for a Node2D.
  const Case cases[] = {
      {"asphalt/ground/yard", [](engine::Node* n) { return dynamic_cast<engine::Polygon2D*>(n) != nullptr; }},
      {"asphalt/ground/centreLine", [](engine::Node* n) { return dynamic_cast<engine::Line2D*>(n) != nullptr; }},
      {"buildings/kerb", [](engine::Node* n) { return dynamic_cast<world::Curb*>(n) != nullptr; }},
      {"buildings/boundary",
       [](engine::Node* n) { return dynamic_cast<world::Wall*>(n) && !dynamic_cast<world::TallWall*>(n); }},
      {"buildings/tall", [](engine::Node* n) { return dynamic_cast<world::TallWall*>(n) != nullptr; }},
      {"buildings/warehouse", [](engine::Node* n) { return dynamic_cast<world::ScalableBuilding*>(n) != nullptr; }},
      {"buildings/block", [](engine::Node* n) { return dynamic_cast<world::PolyBuilding*>(n) != nullptr; }},
      {"buildings/island", [](engine::Node* n) { return dynamic_cast<world::PolyOutlined*>(n) != nullptr; }},
      {"buildings/sign", [](engine::Node* n) { return dynamic_cast<world::Picture*>(n) != nullptr; }},
      {"buildings/bollard", [](engine::Node* n) { return dynamic_cast<world::StaticObstacle*>(n) != nullptr; }},
      {"buildings/gate", [](engine::Node* n) { return dynamic_cast<world::CoinGate*>(n) != nullptr; }},
      {"buildings/lamp", [](engine::Node* n) { return dynamic_cast<engine::Light2D*>(n) != nullptr; }},
      {"props/cone", [](engine::Node* n) { return dynamic_cast<world::PropBody*>(n) != nullptr; }},
      {"coins/coinA", [](engine::Node* n) { return dynamic_cast<world::Coin*>(n) != nullptr; }},
      {"propsOverlay/canopy", [](engine::Node* n) { return dynamic_cast<world::PolyOutlined*>(n) != nullptr; }},
      {"asphalt/grid", [](engine::Node* n) { return dynamic_cast<engine::Node2D*>(n) != nullptr; }},
  };
  for (const auto& c : cases) {
    engine::Node* n = lv.getNode(c.path);
    // ASSERT stops at a missing path; otherwise the null node would be reported as one of the
    // wrong type.
    ASSERT_NE(n, nullptr) << c.path;
    EXPECT_TRUE(c.is(n)) << c.path;
  }

  // The unknown class is logged with the file and skipped; the grid's own objects are not logged.
  EXPECT_EQ(loaded.unknownObjects, 2);
  EXPECT_EQ(log.count("unknown object type mystery in " + EVERY_CLASS), 1u);
  // This shorter text matches a message about any class, so a count of 1 means that mystery is the
  // only one logged, although the counter above stands at 2.
  EXPECT_EQ(log.count("unknown object type"), 1u);
  EXPECT_EQ(lv.getNode("buildings/what"), nullptr);
  EXPECT_EQ(loaded.brokenObjects, 0);
}

TEST(LevelLoader, ParametersContractNodesAndLayersTakeTheMapValues) {
  game::LoadedLevel loaded = game::loadLevelFile(EVERY_CLASS);
  ASSERT_TRUE(loaded.level);
  game::Level& lv = *loaded.level;
  EXPECT_EQ(lv.maxImpacts, 3);
  EXPECT_EQ(lv.maxTime, 120);
  EXPECT_EQ(lv.maxGoals, 7);
  EXPECT_TRUE(lv.GOALsEnabled);
  EXPECT_EQ(lv.info, "Every class once.");
  EXPECT_EQ(lv.youtubeURL, "https://example.invalid/v");

  auto* ph = lv.getNodeAs<vehicle::TruckPlaceholder>("truckPlaceholder");
  ASSERT_NE(ph, nullptr);
  EXPECT_EQ(ph->position, (engine::Vec2{1500, 768}));
  // Tiled writes rotation in degrees and the node holds radians, so half a turn is compared with
  // PI, with a tolerance for rounding.
  EXPECT_NEAR(ph->rotation, engine::PI, 1e-12);
  EXPECT_EQ(ph->trailerSize_20_28_35_40_45_48_53_100_13_7_1, 28);
  EXPECT_EQ(ph->trailerAxlesType, "b");
  EXPECT_EQ(ph->truckType, 2);
  EXPECT_DOUBLE_EQ(ph->truck_hue, 0.3);

  auto* bay = lv.getNodeAs<world::Parking>("parking");
  ASSERT_NE(bay, nullptr);
  // Tiled places a rectangle by its top-left corner, but the bay's position is its centre: 322 +
  // 356 / 2 = 500 and 723 + 90 / 2 = 768.
  EXPECT_EQ(bay->position, (engine::Vec2{322 + 178, 723 + 45}));
  EXPECT_DOUBLE_EQ(bay->width, 356);
  EXPECT_DOUBLE_EQ(bay->height, 90);
  EXPECT_TRUE(bay->direct);
  EXPECT_TRUE(bay->autoWidth);
  auto* spare = lv.getNodeAs<world::Parking>("spareBay");
  ASSERT_NE(spare, nullptr);
  EXPECT_FALSE(spare->autoWidth);
  EXPECT_DOUBLE_EQ(spare->width, 300);

  // Groups nest; opacity goes to the layer's container and not again to its objects.
  EXPECT_NE(lv.getNode("asphalt/ground"), nullptr);
  auto* overlay = lv.getNodeAs<engine::Node2D>("propsOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_FLOAT_EQ(overlay->modulate.a, 0.5f);
  // The canopy stays at 1 because its container already carries the 0.5; a second 0.5 here would
  // fade it twice.
  EXPECT_FLOAT_EQ(lv.getNodeAs<engine::Node2D>("propsOverlay/canopy")->modulate.a, 1.0f);

  auto* cone = lv.getNodeAs<world::PropBody>("props/cone");
  EXPECT_EQ(cone->mode(), engine::BodyMode::Dynamic);
  EXPECT_DOUBLE_EQ(cone->mass(), 4.0);
  EXPECT_EQ(lv.getNodeAs<world::PropBody>("props/crate")->mode(), engine::BodyMode::Static);
  EXPECT_TRUE(lv.getNodeAs<world::ScalableBuilding>("buildings/warehouse")->noImpactPenalty);
  EXPECT_TRUE(lv.getNodeAs<world::Curb>("buildings/softKerb")->noImpactPenalty);
  // A closed wall outline is the same line closed into a loop.
  EXPECT_EQ(lv.getNodeAs<world::Wall>("buildings/boundary")->points.size(), 5u);
}

TEST(LevelLoader, BrokenFilesFailWithAReasonAndNeverCrash) {
  // The smallest set of layers that loads: one placeholder and one parking bay. The tileset case
  // reuses it so that only the map's type can be the cause of the failure.
  const std::string goodLayers =
      R"("layers":[{"id":1,"name":"level","type":"objectgroup","objects":[
      {"id":1,"name":"truckPlaceholder","type":"truckPlaceholder","point":true,"x":1,"y":1},
      {"id":2,"name":"parking","type":"parking","x":1,"y":1,"width":300,"height":90}]}])";
  struct Case {
    const char* what;
    // A std::string, not a char pointer, because the binary case ends in two zero bytes; its
    // explicit length of 10 keeps them in the text.
    std::string text;
    // A part of the expected error, found by substring, so the rest of the message may change
    // freely.
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "not valid JSON"},
      {"not json", "{\"type\": \"map\", ", "not valid JSON"},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "not valid JSON"},
      {"an array", "[1, 2, 3]", "not a Tiled map"},
      {"a tileset", R"({"type":"tileset",)" + goodLayers + "}", "not a Tiled map"},
      {"no layers", R"({"type":"map"})", "not a Tiled map"},
      {"no placeholder",
       R"({"type":"map","layers":[{"id":1,"name":"level","type":"objectgroup","objects":[
          {"id":2,"name":"parking","type":"parking","x":1,"y":1,"width":300,"height":90}]}]})",
       "truckPlaceholder"},
      {"no parking",
       R"({"type":"map","layers":[{"id":1,"name":"level","type":"objectgroup","objects":[
          {"id":1,"name":"truckPlaceholder","type":"truckPlaceholder","point":true,"x":1,"y":1}]}]})",
       "parking"},
      {"empty parking layer",
       R"({"type":"map","layers":[{"id":1,"name":"parking","type":"objectgroup","objects":[]},
          {"id":2,"name":"l","type":"objectgroup","objects":[
          {"id":1,"name":"truckPlaceholder","type":"truckPlaceholder","point":true,"x":1,"y":1}]}]})",
       "holds no object"},
  };
  for (const auto& c : cases) {
    game::LoadedLevel loaded = loadText(c.text);
    EXPECT_EQ(loaded.level, nullptr) << c.what;
    EXPECT_NE(loaded.error.find(c.reason), std::string::npos) << c.what << ": " << loaded.error;
  }
  // The counterpart to the tileset case: the same layers under the type map must load, which shows
  // that the layers were not the reason for the refusal.
  game::LoadedLevel good = loadText(R"({"type":"map",)" + goodLayers + "}");
  EXPECT_NE(good.level, nullptr) << good.error;

  // A missing file has to fail in the same way, with a null level and some reason; the wording is
  // left open.
  game::LoadedLevel missing = game::loadLevelFile((FIXTURES / "levels" / "no_such_level.tmj").string());
  EXPECT_EQ(missing.level, nullptr);
  EXPECT_FALSE(missing.error.empty());
}

TEST(LevelLoader, DamagedCopiesOfARealLevelNeverCrash) {
  engine::log::setQuiet(true);
  const std::string text = readFile(EVERY_CLASS);
  ASSERT_FALSE(text.empty());
  int loadedCount = 0;
  // Cut short, and with a byte changed, at many places through the file.
  for (size_t at = 0; at < text.size(); at += 37) {
    // The first pass cuts at 0 and so tries an empty text.
    loadedCount += loadText(text.substr(0, at)).level != nullptr;
    std::string changed = text;
    // Picks one of eight characters, mostly JSON punctuation. As 37 % 8 is 5, the steps visit
    // index 0, 5, 2, 7, 4, 1, 6, 3 and then repeat, so each character gets its turn.
    changed[at] = "0}\"-:x,]"[at % 8];
    loadedCount += loadText(changed).level != nullptr;
  }
  engine::log::setQuiet(false);
  // Guards the loop itself: if no copy loaded, the damaged texts would never have got through the
  // whole build.
  EXPECT_GT(loadedCount, 0) << "some single-byte changes leave a loadable level";
}

// Three objects cannot be built: a building of zero size, a curb that is a single point, and a
// polygon with two corners. Each is counted and left out, and the rest of the level still loads.
TEST(LevelLoader, ObjectsWithBadNumbersAreSkippedNotFatal) {
  LogCapture log;
  // Quiet mode does not keep messages from LogCapture: the skip message checked at the end is
  // logged while it is on.
  engine::log::setQuiet(true);
  game::LoadedLevel loaded = loadText(R"({"type":"map","layers":[{"id":1,"name":"buildings","type":"objectgroup",
    "objects":[
      {"id":1,"name":"truckPlaceholder","type":"truckPlaceholder","point":true,"x":1,"y":1},
      {"id":2,"name":"parking","type":"parking","x":1,"y":1,"width":300,"height":90},
      {"id":3,"name":"flat","type":"scalableBuilding","x":1,"y":1,"width":0,"height":0},
      {"id":4,"name":"dot","type":"curb","point":true,"x":1,"y":1},
      {"id":5,"name":"thin","type":"polyBuilding","x":1,"y":1,"polygon":[{"x":0,"y":0},{"x":5,"y":0}]},
      {"id":6,"name":"fine","type":"static","x":1,"y":1,"width":10,"height":10}]}]})");
  // Switched back before the ASSERT, which leaves the test when it fails.
  engine::log::setQuiet(false);
  ASSERT_TRUE(loaded.level) << loaded.error;
  EXPECT_EQ(loaded.brokenObjects, 3);
  // The placeholder and the bay were written in this layer too but are not among its children,
  // since the loader puts them directly under the level.
  EXPECT_EQ(childNames(*loaded.level->getNode("buildings")), std::vector<std::string>{"fine"});
  EXPECT_TRUE(log.contains("object 3 (scalableBuilding) in inline.tmj skipped"));
}

TEST(LevelLoader, EveryShippedLevelBuildsWithoutUnknownOrBrokenObjects) {
  const std::filesystem::path root = std::filesystem::path(VARNOCK_DEFAULT_RESOURCES) / "Resources" / "levels";
  state::LevelCatalogue catalogue = state::loadLevelsList(root);
  // An empty catalogue would let the loops pass without checking a single level.
  ASSERT_FALSE(catalogue.empty());
  int built = 0;
  for (const auto& [pack, files] : catalogue) {
    for (const auto& file : files) {
      // A new capture for each file, so a message from one level cannot fail the next.
      LogCapture log;
      const std::string path = (root / pack / file).string();
      game::LoadedLevel loaded = game::loadLevelFile(path);
      // A level that does not load ends the whole sweep here, while the EXPECTs below let it go on
      // to the next file.
      ASSERT_TRUE(loaded.level) << path << ": " << loaded.error;
      EXPECT_EQ(loaded.unknownObjects, 0) << path;
      EXPECT_EQ(loaded.brokenObjects, 0) << path;
      EXPECT_FALSE(log.contains("unknown object type")) << path;
      for (const char* layer : {"asphalt", "buildings", "props", "propsOverlay"})
        EXPECT_NE(loaded.level->getNode(layer), nullptr) << path << " " << layer;
      ++built;
    }
  }
  EXPECT_GT(built, 0);
}

TEST(ObjectRegistry, BuildersAreKeyedByClassAndNameTheirNodes) {
  game::ObjectRegistry registry;
  registry.add("marker", [](const game::TiledObject& o, game::LevelBuildContext&) {
    // The builder names each node after its class. The build then gives it the object's own name
    // if there is one: object a becomes "a", and the unnamed object stays "marker".
    auto n = std::make_unique<engine::Node2D>("marker");
    n->position = {o.x, o.y};
    return n;
  });
  game::TiledMapResult parsed = game::parseTiledMap(R"({"type":"map","layers":[
    {"id":1,"name":"outer","type":"group","layers":[
      {"id":2,"name":"inner","type":"objectgroup","visible":false,"objects":[
        {"id":1,"name":"a","type":"marker","x":5,"y":6},{"id":2,"name":"","type":"marker","x":1,"y":1},
        {"id":3,"name":"b","type":"other","x":0,"y":0}]}]}]})");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  engine::Node2D root("scene");
  game::LevelBuildContext ctx;
  // Set before the build because the message about an unknown class names this file.
  ctx.file = "scene.tmj";
  LogCapture log;
  game::buildLayers(parsed.map, registry, ctx, root);
  EXPECT_EQ(childNames(*root.getNode("outer/inner")), (std::vector<std::string>{"a", "marker"}));
  // The layer's visible flag ends up on the container node made for it.
  EXPECT_FALSE(root.getNodeAs<engine::Node2D>("outer/inner")->visible);
  EXPECT_EQ(root.getNodeAs<engine::Node2D>("outer/inner/a")->position, (engine::Vec2{5, 6}));
  // Object b has a class with no builder in this registry, so it is counted and logged and gets no
  // node.
  EXPECT_EQ(ctx.unknownObjects, 1);
  EXPECT_TRUE(log.contains("unknown object type other in scene.tmj"));
}
