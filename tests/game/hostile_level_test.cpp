// Hostile level files: numbers the physics cannot take, sizes that would hang the loader, file
// properties that point out of the resources or at a FIFO. Each is built and stepped in a scene
// tree; it must load with its fault logged (or be refused with a reason), never abort or hang.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/scene_tree.h"
#include "game/level.h"
#include "game/level_contract.h"
#include "game/level_loader.h"
#include "game_harness.h"
#include "world/parking.h"

using nlohmann::json;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

json property(const std::string& name, const std::string& type, const json& value) {
  return {{"name", name}, {"type", type}, {"value", value}};
}

// Properties as a vector: a braced single json would be taken as that json itself by some compilers.
json object(int id, const std::string& type, double x, double y, double w, double h, std::vector<json> props = {}) {
  return {{"id", id}, {"name", ""}, {"type", type}, {"x", x}, {"y", y}, {"width", w}, {"height", h},
          {"rotation", 0}, {"visible", true}, {"properties", json(props)}};
}

json layer(const std::string& name, json objects = json::array()) {
  return {{"id", 1}, {"name", name}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1}, {"objects", std::move(objects)}};
}

// The smallest level the contract takes: a stand, a bay and the four layers.
json baseLevel() {
  json stand = object(1, "truckPlaceholder", 200, 300, 0, 0);
  stand["name"] = "truckPlaceholder";
  stand["point"] = true;
  json bay = object(2, "parking", 600, 300, 350, 90);
  bay["name"] = "parking";
  return {{"type", "map"}, {"orientation", "orthogonal"}, {"width", 40}, {"height", 30}, {"tilewidth", 32},
          {"tileheight", 32}, {"properties", json::array()},
          {"layers", {layer("asphalt"), layer("buildings"), layer("props"), layer("propsOverlay"),
                      layer("level", {stand, bay})}}};
}

json& layerNamed(json& map, const std::string& name) {
  for (json& l : map["layers"])
    if (l["name"] == name) return l;
  throw std::runtime_error("no layer " + name);
}

void addProp(json& map, json prop) { layerNamed(map, "props")["objects"].push_back(std::move(prop)); }
void addBuilding(json& map, json o) { layerNamed(map, "buildings")["objects"].push_back(std::move(o)); }

class HostileLevel : public ::testing::Test {
 protected:
  // Writes the map as a level file in the temporary folder and returns its path.
  std::string write(const json& map, const std::string& name = "level0.tmj") {
    const std::string path = (dir_.path() / name).string();
    std::ofstream(path, std::ios::binary) << map.dump();
    return path;
  }
  // Loads the file, and when it loads, runs it in a scene tree for a few frames.
  game::LoadedLevel run(const std::string& path, int frames = 10) {
    game::LoadedLevel loaded = game::loadLevelFile(path);
    if (!loaded.level) return loaded;
    level_ = loaded.level.get();
    tree_.root()->addChild(std::move(loaded.level));
    for (int i = 0; i < frames; ++i) tree_.frame(1.0 / 60.0);
    return loaded;
  }
  TempDir dir_;
  engine::SceneTree tree_;
  game::Level* level_ = nullptr;
};

TEST_F(HostileLevel, NumbersOutsideThePhysicsRangeAreLoggedAndTakeTheirDefaults) {
  struct Case {
    const char* what;
    std::function<void(json&)> spoil;
    const char* logged;
  };
  const Case cases[] = {
      // Box2D's own assertion on the rotational inertia used to abort the load.
      {"huge mass", [](json& m) { addProp(m, object(10, "prop", 300, 300, 20, 20, {property("mass", "float", 1e30)})); },
       "mass 1e+30 is not from 0.01 to 100000, taken as 10"},
      {"zero mass", [](json& m) { addProp(m, object(10, "prop", 300, 300, 20, 20, {property("mass", "float", 0)})); },
       "mass 0 is not from"},
      {"huge damping",
       [](json& m) { addProp(m, object(10, "prop", 300, 300, 20, 20, {property("linearDamping", "float", 1e300)})); },
       "linearDamping"},
      {"huge wall thickness",
       [](json& m) {
         json wall = object(10, "wall", 0, 0, 0, 0, {property("thickness", "float", 1e30)});
         wall["polyline"] = {{{"x", 0}, {"y", 0}}, {{"x", 100}, {"y", 0}}};
         addBuilding(m, wall);
       },
       "thickness"},
      {"padding far out of percent",
       [](json& m) {
         json wall = object(10, "wall", 0, 0, 0, 0, {property("paddingPerc", "int", INT64_MAX)});
         wall["polyline"] = {{{"x", 0}, {"y", 0}}, {{"x", 100}, {"y", 0}}};
         addBuilding(m, wall);
       },
       "paddingPerc"},
      {"building margin overflow",
       [](json& m) {
         addBuilding(m, object(10, "scalableBuilding", 0, 0, 100, 100, {property("collisionMarginH", "int", INT64_MIN)}));
       },
       "collisionMarginH"},
      {"light energy", [](json& m) {
         json light = object(10, "light", 50, 50, 0, 0, {property("energy", "float", 1e300)});
         light["point"] = true;
         addBuilding(m, light);
       },
       "energy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    json map = baseLevel();
    c.spoil(map);
    LogCapture log;
    game::LoadedLevel loaded = run(write(map));
    EXPECT_EQ(loaded.error, "");
    EXPECT_TRUE(log.contains(c.logged)) << c.what;
  }
}

// A small shape far from its body's origin loses its inertia to single-precision rounding.
TEST_F(HostileLevel, OffCentrePropIsRecentredOnItsShape) {
  json map = baseLevel();
  json prop = object(10, "prop", 300, 300, 0, 0, {property("mass", "float", 1e5)});
  prop["polygon"] = {{{"x", 9e5}, {"y", 0}}, {{"x", 9e5 + 4}, {"y", 0}}, {{"x", 9e5 + 4}, {"y", 4}}};
  addProp(map, prop);
  LogCapture log;
  EXPECT_EQ(run(write(map)).error, "");
  EXPECT_FALSE(log.contains("turns about its origin"));
  ASSERT_NE(level_->findChild("props"), nullptr);
  EXPECT_EQ(level_->findChild("props")->childCount(), 1u);
}

// Integers that overflowed the bay width and the score arithmetic take their defaults.
TEST_F(HostileLevel, LevelIntegersStayInTheirRange) {
  json map = baseLevel();
  map["properties"] = json::array({property("maxImpacts", "int", INT_MAX), property("maxTime", "int", INT64_MIN),
                                   property("maxGoals", "int", 0)});
  layerNamed(map, "level")["objects"][0]["properties"] = json::array({
      property(std::string(game::TRAILER_SIZE_PROPERTY), "int", INT_MAX), property("truckType", "int", -7),
      property("truck_hue", "float", 1e300)});
  LogCapture log;
  ASSERT_EQ(run(write(map)).error, "");
  const game::LevelParameters defaults;
  EXPECT_EQ(level_->maxImpacts, defaults.maxImpacts);
  EXPECT_EQ(level_->maxTime, defaults.maxTime);
  EXPECT_EQ(level_->maxGoals, defaults.maxGoals);
  EXPECT_TRUE(log.contains("trailer size 2147483647 is not supported; taken as 53"));
  EXPECT_TRUE(log.contains("truck type -7 is not 1 to 6"));
  EXPECT_TRUE(log.contains("maxImpacts 2147483647 is not from 1 to 99"));
  // The bay is sized for the default trailer: (18 + 53) ft.
  ASSERT_NE(level_->park.get(), nullptr);
  EXPECT_EQ(level_->park.get()->width, game::Level::bayWidthFor(53));
  EXPECT_FALSE(game::checkLevel(game::loadTiledMap(write(map))).faults.empty());
}

// Sizes that made loading take minutes are cut at sane limits, with a warning.
TEST_F(HostileLevel, OversizedShapesAndMapsAreCutAtTheirLimits) {
  json map = baseLevel();
  json wall = object(10, "wall", 0, 0, 0, 0);
  json points = json::array();
  for (int i = 0; i < 20000; ++i) points.push_back({{"x", i % 1000}, {"y", i / 1000}});
  wall["polyline"] = points;
  addBuilding(map, wall);
  // Unnamed objects of one class in one layer: naming each one unique used to cost a scan of
  // all the others.
  for (int i = 0; i < 6000; ++i) {
    json line = object(100 + i, "line", (i % 80) * 30.0, (i / 80) * 30.0, 0, 0);
    line["polyline"] = {{{"x", 0}, {"y", 0}}, {{"x", 10}, {"y", 0}}};
    layerNamed(map, "propsOverlay")["objects"].push_back(line);
  }
  // The stand and the bay first, so the cut leaves them in.
  json& layers = map["layers"];
  layers.insert(layers.begin(), layers.back());
  layers.erase(layers.end() - 1);
  LogCapture log;
  ASSERT_EQ(run(write(map), 1).error, "");
  EXPECT_TRUE(log.contains("more than 1024 points"));
  EXPECT_TRUE(log.contains("more than 5000 objects"));
  engine::Node* overlay = level_->findChild("propsOverlay");
  ASSERT_NE(overlay, nullptr);
  EXPECT_GT(overlay->childCount(), 4000u);
  EXPECT_EQ(overlay->child(1)->name(), "line2");
}

// Every pair of overlapping moving shapes is a contact each tick: props stacked on one spot, or
// one prop of a thousand triangles on another, stalled the first frames for minutes.
TEST_F(HostileLevel, StackedPropsAreBoundedByTheirShapeCount) {
  json map = baseLevel();
  for (int i = 0; i < 1000; ++i) addProp(map, object(100 + i, "prop", 500, 500, 10, 10));
  json star = object(2000, "prop", 500, 500, 0, 0);
  json points = json::array();
  for (int i = 0; i < 1000; ++i) {
    const double a = 2 * 3.14159265358979 * i / 1000, r = i % 2 ? 150 : 300;
    points.push_back({{"x", r * std::cos(a)}, {"y", r * std::sin(a)}});
  }
  star["polygon"] = points;
  layerNamed(map, "props")["objects"].insert(layerNamed(map, "props")["objects"].begin(), star);
  LogCapture log;
  ASSERT_EQ(run(write(map), 3).error, "");
  EXPECT_TRUE(log.contains("more than 256 shapes"));
  EXPECT_LE(level_->findChild("props")->childCount(), 256u);
  EXPECT_GT(level_->findChild("props")->childCount(), 200u);
}

TEST_F(HostileLevel, FilePropertiesStayInsideTheirRoot) {
  ASSERT_EQ(::mkfifo((dir_.path() / "pipe.png").c_str(), 0600), 0);
  struct Case {
    const char* value;
    const char* logged;
  };
  const Case cases[] = {
      {"/etc/passwd", "lies outside"},
      {"../../../../../../etc/passwd", "lies outside"},
      {"sub/../../outside.png", "lies outside"},
      // The image loader would block for ever on a FIFO.
      {"pipe.png", "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    json map = baseLevel();
    addBuilding(map, object(10, "picture", 0, 0, 64, 64, {property("image", "file", c.value)}));
    LogCapture log;
    EXPECT_EQ(run(write(map)).error, "");
    EXPECT_TRUE(log.contains(std::string("file ") + c.value)) << c.value;
    EXPECT_TRUE(log.contains(c.logged)) << c.value;
  }
}

TEST_F(HostileLevel, LevelsOutsideTheLevelRootOrNotRegularFilesAreRefused) {
  const std::string root = (dir_.path() / "levels").string();
  std::filesystem::create_directories(root + "/PACK");
  write(baseLevel(), "levels/PACK/level0.tmj");
  write(baseLevel(), "outside.tmj");
  EXPECT_EQ(game::loadLevelIn(root, "PACK/level0.tmj").error, "");
  for (const char* target : {"../outside.tmj", "PACK/../../outside.tmj", "/etc/passwd"})
    EXPECT_NE(game::loadLevelIn(root, target).error.find("outside the level folder"), std::string::npos) << target;

  ASSERT_EQ(::mkfifo((dir_.path() / "fifo.tmj").c_str(), 0600), 0);
  EXPECT_NE(game::loadLevelFile((dir_.path() / "fifo.tmj").string()).error.find("not a regular file"), std::string::npos);
}

}  // namespace
