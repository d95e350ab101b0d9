// The licence-practice yards are laid out at real test-yard dimensions (docs/levels.md, "Yard
// dimensions"). Measured here from the shipped level files themselves, with the rig's length
// from the vehicle scenes: every stated dimension within a foot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "game/tiled_map.h"
#include "state/level_catalogue.h"

namespace {

namespace fs = std::filesystem;
// LEVEL_ROOT is built from this path while the program starts, so the two must stay in this order
// in one file.
const fs::path RESOURCES = VARNOCK_DEFAULT_RESOURCES;
const fs::path LEVEL_ROOT = RESOURCES / "Resources" / "levels";
// Level files count in pixels and the yards are stated in feet: a 12 ft lane is 12 * 7.75 = 93 px.
constexpr double PX_PER_FOOT = 7.75;
// The same margin serves the rows that measure angles, where it means one degree instead of one
// foot.
constexpr double TOLERANCE_FT = 1.0;

struct P {
  double x = 0, y = 0;
};

// One level's named marks, bay and rig, in px.
struct Yard {
  std::string file;
  // Place in the pack's file list, counted from 0. Some stated dimensions change with it, so the
  // order of that list matters.
  int index = 0;
  int trailerFeet = 0;
  int truck = 1;
  // Worked out from truck and trailerFeet, so it is right only once both have been read.
  double rigLengthFt = 0;
  // Points are gathered by object name: two line objects with one name in a level end up in one
  // list, in file order.
  std::map<std::string, std::vector<P>> lines;
  P bayCentre;
  // Length and breadth run along the bay's own axes, before its rotation in degrees is applied.
  double bayLength = 0, bayBreadth = 0, bayRotation = 0;
  P rigStart;

  // A missing line fails the test but still yields a list, so gapFt and slotDepthFt can go on and
  // report -1. The empty list is static because the caller gets a reference that must outlive this
  // call.
  const std::vector<P>& line(const std::string& name) const {
    static const std::vector<P> none;
    auto it = lines.find(name);
    if (it == lines.end()) ADD_FAILURE() << file << ": no painted line named " << name;
    return it == lines.end() ? none : it->second;
  }
};

// Adds up every segment, so a bent line counts along its bends. Fewer than two points give 0.
double lengthFt(const std::vector<P>& l) {
  double sum = 0;
  for (size_t i = 1; i < l.size(); ++i) sum += std::hypot(l[i].x - l[i - 1].x, l[i].y - l[i - 1].y);
  return sum / PX_PER_FOOT;
}

// The distance from line b's first point to the straight line through a's first segment, ft.
double gapFt(const std::vector<P>& a, const std::vector<P>& b) {
  // No gap in the table is stated below 8 ft, so -1 can't pass for a measurement within the
  // tolerance.
  if (a.size() < 2 || b.empty()) return -1.0;
  const double dx = a[1].x - a[0].x, dy = a[1].y - a[0].y;
  // The cross product over the segment's length is the perpendicular distance. With a from (0,0)
  // to (100,0) and b starting at (40,93), it is 9300 / 100 = 93 px, or 12 ft. Line a counts as
  // endless, so b may start beyond its ends, but only b's first point is looked at: the lines are
  // taken to be parallel.
  return std::fabs((b[0].x - a[0].x) * dy - (b[0].y - a[0].y) * dx) / std::hypot(dx, dy) / PX_PER_FOOT;
}

// The order of the points sets the direction: a line that reads 45 degrees reads -135 when drawn
// from its other end.
double angleDeg(const std::vector<P>& l) {
  if (l.size() < 2) return 0.0;
  return std::atan2(l[1].y - l[0].y, l[1].x - l[0].x) * 180.0 / M_PI;
}

// With exceptions turned off, text that isn't JSON comes back as a discarded value instead of
// throwing.
nlohmann::json scene(const fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

// Trailer box rear to cab front; the scenes are drawn at twice the level's scale.
double rigLengthFt(int truck, int feet) {
  const nlohmann::json trailer = scene(RESOURCES / "Resources" / ("trailer" + std::to_string(feet) + ".json"));
  const nlohmann::json tractor = scene(RESOURCES / "assets" / "trucks" / ("Truck_" + std::to_string(truck) + ".json"));
  // The rear lies on the negative side of the trailer's origin, so its sign is turned before the
  // two parts are added. A rear of -600 and a front of 200 give 300 + 100 = 400 px, about 51.6 ft.
  // The sum holds as long as both scenes put their origin at the same point of the coupled rig.
  const double rear = -trailer["box"]["rear"].get<double>() / 2.0;
  const double front = tractor["cab"]["front"].get<double>() / 2.0;
  return (rear + front) / PX_PER_FOOT;
}

Yard readYard(const fs::path& file, int index) {
  Yard y;
  y.file = file.string();
  y.index = index;
  const game::TiledMapResult parsed = game::loadTiledMap(file);
  EXPECT_TRUE(parsed.ok) << file << ": " << parsed.error;
  parsed.map.forEachObject([&](const game::TiledLayer&, const game::TiledObject& o) {
    if (o.type == "line" && !o.name.empty()) {
      std::vector<P>& pts = y.lines[o.name];
      // A line's points are stored relative to its object, so the object's position is added to
      // bring lines, bay and rig into the same level coordinates.
      for (const game::TiledPoint& p : o.points) pts.push_back({o.x + p.x, o.y + p.y});
    } else if (o.name == "parking") {
      y.bayLength = o.width;
      y.bayBreadth = o.height;
      y.bayRotation = o.rotationDegrees;
      // Tiled turns an object about its x, y corner, so for a turned bay the centre isn't just
      // half the width and height further on.
      const game::TiledPoint c = game::objectCentre(o);
      y.bayCentre = {c.x, c.y};
    } else if (o.name == "truckPlaceholder") {
      y.rigStart = {o.x, o.y};
      y.truck = static_cast<int>(o.properties.getInt("truckType", 1));
      // The key must match the level files letter for letter. If it isn't found the trailer counts
      // as 53 ft, which the test's check against the folder's size shows in every pack of another
      // size.
      y.trailerFeet = static_cast<int>(o.properties.getInt("trailerSize_20_28_35_40_45_48_53_100_13_7_1", 53));
    }
  });
  // Only after the walk, since the truck and trailer come from an object that may stand anywhere
  // in the file.
  y.rigLengthFt = rigLengthFt(y.truck, y.trailerFeet);
  return y;
}

double ft(double px) { return px / PX_PER_FOOT; }

// The set-up lane: about 70 ft for the same tractor with a 53 ft trailer and as much less as a
// shorter rig is shorter; the pack's last level takes 5 ft off.
double setupFt(const Yard& y) {
  // Both rigs use this level's tractor, so the difference is down to the trailer alone. A rig 24.6
  // ft shorter than the 53 ft one gives 45.4, rounded to 45, and 40 at index 2. The 5 ft come off
  // after the rounding.
  const double rig53 = rigLengthFt(y.truck, 53), rig = y.rigLengthFt;
  return std::round(70.0 - (rig53 - rig)) - (y.index == 2 ? 5.0 : 0.0);
}

// At least 40 ft, and the whole trailer with 5 ft to spare.
double alleyDepthFt(const Yard& y) { return std::max(40.0, y.trailerFeet + 5.0); }

// The slot's depth along its axis, from its back line to the lane edge at its middle.
double slotDepthFt(const Yard& y) {
  const std::vector<P>& end = y.line("slotEnd");
  const std::vector<P>& lane = y.line("setupNear");
  if (end.size() < 2 || lane.empty()) return -1.0;
  const P mid{(end[0].x + end[1].x) / 2, (end[0].y + end[1].y) / 2};
  // The drop from the back line's middle to the lane edge is vertical, and dividing by the sine
  // turns it into a distance along the slanted axis. At 45 degrees a drop of 317.8 px is 449.5 px
  // along the slot, or 58 ft, the depth stated for a 53 ft trailer. The lane edge must be level,
  // as only its first point's y is used, and the rotation must not be 0.
  const double sinA = std::sin(y.bayRotation * M_PI / 180.0);
  return (lane[0].y - mid.y) / sinA / PX_PER_FOOT;
}

// One dimension to check. The manoeuvre must be spelled as in the test's list of packs, or the row
// is passed over without a failure.
struct Case {
  const char* manoeuvre;
  const char* what;
  std::function<double(const Yard&)> measured;
  // Takes the yard as well, because some figures depend on the level's index, the trailer or the
  // rig's length.
  std::function<double(const Yard&)> stated;
};

double stated(double ft) { return ft; }

// Rows give feet unless their name says degrees. Where a box must sit centred in its alley, twice
// the distance from its centre to the left line is measured: 6 ft off the line reads as 12, and a
// box off centre fails even if it is wide enough.
const Case CASES[] = {
    {"STRAIGHT BACK", "lane width", [](const Yard& y) { return gapFt(y.line("laneLeft"), y.line("laneRight")); },
     [](const Yard&) { return stated(12); }},
    {"STRAIGHT BACK", "lane length", [](const Yard& y) { return lengthFt(y.line("laneLeft")); },
     [](const Yard&) { return stated(100); }},
    {"STRAIGHT BACK", "box width", [](const Yard& y) { return ft(y.bayBreadth); }, [](const Yard&) { return stated(12); }},
    {"STRAIGHT BACK", "box at the lane's end",
     [](const Yard& y) { return ft(y.bayCentre.x - y.bayLength / 2 - y.line("laneEnd")[0].x); },
     [](const Yard&) { return stated(0); }},
    {"OFF SET BACK", "first lane width", [](const Yard& y) { return gapFt(y.line("laneNorth"), y.line("laneMiddle")); },
     [](const Yard&) { return stated(12); }},
    {"OFF SET BACK", "second lane width", [](const Yard& y) { return gapFt(y.line("laneMiddle"), y.line("laneSouth")); },
     [](const Yard&) { return stated(12); }},
    {"OFF SET BACK", "start lane beside the box", [](const Yard& y) { return ft(std::fabs(y.rigStart.y - y.bayCentre.y)); },
     [](const Yard&) { return stated(12); }},
    {"OFF SET BACK", "set-up distance", [](const Yard& y) { return ft(y.line("startLine")[0].x - y.line("boxMouth")[0].x); },
     [](const Yard& y) { return y.index == 2 ? 30.0 : 40.0; }},
    {"PARALLEL PARKING", "space width", [](const Yard& y) { return ft(y.bayBreadth); }, [](const Yard&) { return stated(12); }},
    {"PARALLEL PARKING", "space longer than the rig", [](const Yard& y) { return ft(y.bayLength) - y.rigLengthFt; },
     [](const Yard& y) { return y.index < 2 ? 15.0 : y.index < 4 ? 12.0 : 10.0; }},
    {"PARALLEL PARKING", "space beside the lane", [](const Yard& y) { return ft(std::fabs(y.rigStart.y - y.bayCentre.y)); },
     [](const Yard&) { return stated(12); }},
    {"ALLEY DOCK", "alley width", [](const Yard& y) { return gapFt(y.line("alleyLeft"), y.line("alleyRight")); },
     [](const Yard&) { return stated(12); }},
    {"ALLEY DOCK", "alley depth", [](const Yard& y) { return lengthFt(y.line("alleyLeft")); }, alleyDepthFt},
    {"ALLEY DOCK", "set-up lane", [](const Yard& y) { return gapFt(y.line("setupFar"), y.line("setupNear")); }, setupFt},
    {"ALLEY DOCK", "box in the alley", [](const Yard& y) { return ft(std::fabs(y.bayCentre.x - y.line("alleyLeft")[0].x) * 2); },
     [](const Yard&) { return stated(12); }},
    {"ANGLE BACK", "slot width", [](const Yard& y) { return gapFt(y.line("slotLeft"), y.line("slotRight")); },
     [](const Yard&) { return stated(12); }},
    {"ANGLE BACK", "slot depth", [](const Yard& y) { return slotDepthFt(y); }, alleyDepthFt},
    {"ANGLE BACK", "slot angle, degrees", [](const Yard& y) { return angleDeg(y.line("slotLeft")); },
     [](const Yard&) { return stated(45); }},
    {"ANGLE BACK", "box angle, degrees", [](const Yard& y) { return y.bayRotation; }, [](const Yard&) { return stated(45); }},
    {"ANGLE BACK", "set-up lane", [](const Yard& y) { return gapFt(y.line("setupFar"), y.line("setupNear")); }, setupFt},
    {"TURNING", "outer lane width", [](const Yard& y) { return gapFt(y.line("roadOuter"), y.line("laneA")); },
     [](const Yard&) { return stated(12); }},
    {"TURNING", "inner lane width", [](const Yard& y) { return gapFt(y.line("laneA"), y.line("roadInnerA")); },
     [](const Yard&) { return stated(12); }},
    {"TURNING", "box width", [](const Yard& y) { return ft(y.bayBreadth); }, [](const Yard&) { return stated(12); }},
    {"CITY DRIVING", "street, kerb to kerb", [](const Yard& y) { return gapFt(y.line("kerbNorth"), y.line("kerbSouth")); },
     [](const Yard&) { return stated(40); }},
    {"CITY DRIVING", "parking lane", [](const Yard& y) { return gapFt(y.line("kerbSouth"), y.line("parkingSouth")); },
     [](const Yard&) { return stated(8); }},
    {"CITY DRIVING", "dock width", [](const Yard& y) { return gapFt(y.line("dockLeft"), y.line("dockRight")); },
     [](const Yard&) { return stated(12); }},
    {"CITY DRIVING", "dock depth", [](const Yard& y) { return lengthFt(y.line("dockLeft")); },
     [](const Yard&) { return stated(40); }},
    {"PRACTICE MAP", "alley width", [](const Yard& y) { return gapFt(y.line("alleyLeft"), y.line("alleyRight")); },
     [](const Yard&) { return stated(12); }},
    {"PRACTICE MAP", "set-up lane", [](const Yard& y) { return gapFt(y.line("setupFar"), y.line("setupNear")); }, setupFt},
    {"PRACTICE MAP", "straight lane width", [](const Yard& y) { return gapFt(y.line("laneLeft"), y.line("laneRight")); },
     [](const Yard&) { return stated(12); }},
};

// Each size needs a pack folder under all eight manoeuvres, 40 in all, and a trailer scene of its
// own.
const int SIZES[] = {28, 35, 40, 48, 53};

TEST(CdlYards, EveryPackMeasuresUpToItsStatedDimensions) {
  const state::LevelCatalogue catalogue = state::loadLevelsList(LEVEL_ROOT);
  for (const char* manoeuvre : {"PRACTICE MAP", "ALLEY DOCK", "ANGLE BACK", "OFF SET BACK", "PARALLEL PARKING",
                                "STRAIGHT BACK", "TURNING", "CITY DRIVING"}) {
    for (int feet : SIZES) {
      // The catalogue's key is also the pack's folder below LEVEL_ROOT, so one string serves the
      // lookup and the path.
      const std::string pack = std::string("CDL LEVELS/") + manoeuvre + "/" + std::to_string(feet) + " FOOT TRAILER";
      auto it = catalogue.find(pack);
      // This has to end the test, since the loop below reads through the iterator. The checks
      // further down only record a failure, so one run lists every wrong dimension.
      ASSERT_NE(it, catalogue.end()) << pack;
      for (size_t index = 0; index < it->second.size(); ++index) {
        const Yard y = readYard(LEVEL_ROOT / pack / it->second[index], static_cast<int>(index));
        EXPECT_EQ(y.trailerFeet, feet) << y.file;
        for (const Case& c : CASES) {
          // One side is made a std::string so that the text is compared; two plain char pointers
          // would compare addresses.
          if (std::string(c.manoeuvre) != manoeuvre) continue;
          const double m = c.measured(y), s = c.stated(y);
          EXPECT_NEAR(m, s, TOLERANCE_FT) << y.file << ": " << c.what;
        }
      }
    }
  }
}

// The measures themselves: a lane drawn 12 ft wide reads 12 ft, a slanted one its true width.
TEST(CdlYards, GapsAndLengthsAreMeasuredAcrossAndAlongTheLines) {
  const double w = 12 * PX_PER_FOOT;
  EXPECT_NEAR(gapFt({{0, 0}, {100, 0}}, {{40, w}, {90, w}}), 12.0, 1e-9);
  // Stepping d left and d down from a 45 degree line moves exactly w away from it: 93 / 1.414 is
  // about 65.8 px each way. Measuring straight down instead would give about 17 ft.
  const double d = w / std::sqrt(2.0);
  EXPECT_NEAR(gapFt({{0, 0}, {50, 50}}, {{-d, d}, {60 - d, 60 + d}}), 12.0, 1e-9);
  EXPECT_NEAR(lengthFt({{0, 0}, {0, 40 * PX_PER_FOOT}, {30 * PX_PER_FOOT, 40 * PX_PER_FOOT}}), 70.0, 1e-9);
  EXPECT_NEAR(angleDeg({{0, 0}, {10, 10}}), 45.0, 1e-9);
}

}  // namespace
