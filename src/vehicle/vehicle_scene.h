// The vehicle scenes as data: the rig (assets/trucks/truckTrailer), the six tractors
// (assets/trucks/Truck_1..Truck_6) and the eleven trailers (Resources/trailer1..trailer100),
// read from compact JSON files under the resource root. Positions are in scene px (15.5 px per
// foot, x forward); docs/vehicle.md describes the format. A missing or broken file is logged
// and the built-in defaults below are used, so a rig can always be built.
#pragma once

#include <array>
#include <string>

#include "engine/math.h"
#include "vehicle/axle_schemes.h"

namespace engine {
class PhysicsBody2D;
}

namespace vehicle {

// Physical settings of one body.
struct BodySettings {
  // kg.
  double mass = 1.0;
  // 1/s; negative selects the world default.
  double linearDamping = -1.0;
  double angularDamping = -1.0;
  // Coulomb friction of its shapes.
  double friction = 0.5;
};

// Gives a body its mass, damping and friction.
void applyBodySettings(engine::PhysicsBody2D& body, const BodySettings& settings);

// The rig scene: its three loose bodies, its three joints and where the trailer stands.
struct RigScene {
  // Scene px in the rig's frame; motor and truckBack x are replaced by the truck's pins.
  engine::Vec2 motorPosition{76, 0};
  engine::Vec2 truckBackPosition{-180, 0};
  engine::Vec2 trailerBackPosition{-700, 0};
  // The fifth wheel.
  engine::Vec2 trailerJointPosition{-150, 0};
  // The trailer body's origin in the rig.
  engine::Vec2 trailerPosition{0, 0};
  // Radius of the three small bodies' discs, scene px (they collide with nothing).
  double axleRadius = 10.0;
  // The tuned physical settings (docs/vehicle.md says why): the only copy of them. A scene file
  // may override any of them; the shipped ones do not.
  BodySettings motor{50.0, 11.0, -1.0, 0.0};
  BodySettings truckBack{100.0, 0.12, -1.0, 0.0};
  BodySettings trailerBack{150.0, 0.12, -1.0, 0.0};
};

// How a tractor looks; drawn in code (see TruckPicture).
struct TruckLook {
  // "conventional" (long hood), "cabover" (flat front) or "sleeper" (long cab).
  std::string style = "conventional";
  engine::Color paint = engine::Color::rgb(0xc8302c);
  engine::Color trim = engine::Color::rgb(0xd8d8d8);
  engine::Color chassis = engine::Color::rgb(0x2b2b2e);
  // Bull bar, sun visor, roof spoiler: small touches that tell the types apart.
  bool spoiler = false;
  bool stripes = false;
};

// One tractor scene.
struct TruckScene {
  int SHIFT = 0;
  int TRUCK_BACK = 0;
  double MAX_WHEEL_ROTATION = 0.58;
  // Cab and hood: x from rear to front, half width; scene px.
  double cabRear = -16.0;
  double cabFront = 131.0;
  double cabHalfWidth = 63.0;
  // Frame behind the cab.
  double chassisRear = -225.0;
  double chassisHalfWidth = 52.0;
  // Tuned, as the rig's bodies; a scene file may override them.
  BodySettings body{60.0, 0.12, 4.0, 0.5};
  // The camera's resting offset from the truck, scene px in the truck's frame.
  engine::Vec2 cameraOffset{0, 0};
  TruckLook look;
};

// How a trailer looks.
struct TrailerLook {
  engine::Color box = engine::Color::rgb(0xe6e6e2);
  engine::Color roof = engine::Color::rgb(0xcfd0cc);
  engine::Color frame = engine::Color::rgb(0x3a3b3f);
  // "box", "reefer" (a cooling unit at the front) or "flatbed".
  std::string style = "box";
};

// One axle picture as the trailer scene places it.
struct AxlePreview {
  double x = 0.0;
  bool visible = false;
};

// One trailer scene.
struct TrailerScene {
  // The size name taken from the file name: "trailer53".
  std::string sizeName;
  // Feet.
  int feet = 53;
  // Box: x of the front and rear edges, half width; scene px in the trailer's frame.
  double front = -40.0;
  double rear = -861.5;
  double halfWidth = 66.0;
  // Tuned, as the rig's bodies; a scene file may override them.
  BodySettings body{120.0, 0.12, 2.0, 0.5};
  std::array<AxlePreview, MAX_AXLE_PREVIEWS> previews{};
  TrailerLook look;
};

// Resource paths without suffix, as the scenes are named.
std::string truckScenePath(int truckType);
std::string trailerScenePath(int feet);
constexpr const char* RIG_SCENE_PATH = "assets/trucks/truckTrailer";
// The suffix of every vehicle scene file.
constexpr const char* SCENE_SUFFIX = ".json";

// Readers: the file under the resource root, or the defaults (logged) when it cannot be read.
RigScene loadRigScene();
TruckScene loadTruckScene(int truckType);
TrailerScene loadTrailerScene(int feet);

// The same from JSON text (for tests); `where` names the source in log lines.
RigScene parseRigScene(const std::string& text, const std::string& where);
TruckScene parseTruckScene(const std::string& text, const std::string& where);
TrailerScene parseTrailerScene(const std::string& text, const std::string& where, const std::string& sizeName);

// The built-in trailer of a size when its file is missing: the box from the level's rule
// (20 + 7.75 x size level px behind the rig origin) and the size's first scheme's previews.
TrailerScene defaultTrailerScene(int feet);

}  // namespace vehicle
