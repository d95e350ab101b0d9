// Every shipped vehicle scene reads cleanly; broken text falls back to defaults with a log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <filesystem>

#include "engine/files.h"
#include "engine/log.h"
#include "vehicle/axle_schemes.h"
#include "vehicle/vehicle_scene.h"

namespace vehicle {
namespace {

class SceneLog : public ::testing::Test {
 protected:
  std::vector<std::string> lines;
  int sink = 0;
  void SetUp() override { sink = engine::log::addSink([this](const std::string& l) { lines.push_back(l); }); }
  void TearDown() override { engine::log::removeSink(sink); }
};

TEST_F(SceneLog, ShippedScenesReadWithoutComplaint) {
  loadRigScene();
  for (int type = 1; type <= 6; ++type) {
    TruckScene t = loadTruckScene(type);
    // Every tractor's frame stays under the trailer's front and behind the fifth wheel's swing.
    EXPECT_LE(t.cabRear, -150.0 + 134.0) << type;
    EXPECT_GT(t.cabFront, 76.0 + t.SHIFT + 20.0) << type;
  }
  for (const auto& s : TRAILER_SIZES) {
    TrailerScene t = loadTrailerScene(s.feet);
    EXPECT_EQ(t.sizeName, "trailer" + std::to_string(s.feet));
    // Every scheme's axles lie within the box.
    for (const auto& row : AXLE_SCHEMES) {
      if (row.feet != s.feet) continue;
      for (int i = 0; i < row.placed; ++i) EXPECT_GT(row.x[i], t.rear) << s.feet << row.letter;
    }
  }
  EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(SceneLog, BrokenTextFallsBackToDefaults) {
  TruckScene t = parseTruckScene("{not json", "test");
  EXPECT_EQ(t.cabFront, TruckScene{}.cabFront);
  TrailerScene tr = parseTrailerScene(R"({"version": 1, "box": {"front": -900, "rear": -40}})", "test", "trailer28");
  EXPECT_EQ(tr.feet, 28);
  EXPECT_GT(tr.front, tr.rear);
  RigScene r = parseRigScene(R"({"version": 7, "motor": {"mass": -3}})", "test");
  EXPECT_EQ(r.motor.mass, 1.0);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("not a JSON object"), std::string::npos);
  EXPECT_NE(lines[1].find("broken box"), std::string::npos);
  EXPECT_NE(lines[2].find("version 7"), std::string::npos);
}

bool sameBody(const BodySettings& a, const BodySettings& b) {
  return a.mass == b.mass && a.linearDamping == b.linearDamping && a.angularDamping == b.angularDamping &&
         a.friction == b.friction;
}

// A rig built without its scene files (a broken install) drives like the shipped one: the tuned
// physical settings have one copy.
TEST(VehicleSettings, MissingScenesGiveTheShippedPhysics) {
  const std::string shipped = engine::files::resourceRoot();
  const RigScene rig = loadRigScene();
  const TruckScene truck = loadTruckScene(1);
  const TrailerScene trailer = loadTrailerScene(53);
  const auto empty = std::filesystem::temp_directory_path() / "varnock-no-vehicles";
  std::filesystem::create_directories(empty);
  engine::files::setResourceRoot(empty.string());
  const RigScene bareRig = loadRigScene();
  const TruckScene bareTruck = loadTruckScene(1);
  const TrailerScene bareTrailer = loadTrailerScene(53);
  engine::files::setResourceRoot(shipped);
  EXPECT_TRUE(sameBody(rig.motor, bareRig.motor));
  EXPECT_TRUE(sameBody(rig.truckBack, bareRig.truckBack));
  EXPECT_TRUE(sameBody(rig.trailerBack, bareRig.trailerBack));
  EXPECT_TRUE(sameBody(truck.body, bareTruck.body));
  EXPECT_TRUE(sameBody(trailer.body, bareTrailer.body));
}

}  // namespace
}  // namespace vehicle
