/*
 * Turns JSON scene text into rig, truck and trailer settings, falling back value by value so that
 * a damaged scene still gives a complete result. The load functions build a path, read the text
 * and pass it to the matching parse function, or log and return defaults when there is no text.
 * Each parser starts from a struct filled with defaults and hands every current value to a typed
 * reader as its fallback. The readers are silent: a value of the wrong type simply keeps the
 * default. Dimensions that contradict each other are replaced as a group, with a warning.
 */
#include "vehicle/vehicle_scene.h"

#include "engine/physics_body_2d.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/files.h"
#include "engine/log.h"
#include "vehicle/rig_units.h"

namespace vehicle {
namespace {

using nlohmann::json;

// The format version these readers understand.
constexpr int SCENE_VERSION = 1;

// Accepts whole and fractional JSON numbers; a number written as a string counts as absent.
double num(const json& j, const char* key, double fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int integer(const json& j, const char* key, int fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? static_cast<int>(std::lround(it->get<double>())) : fallback;
}

bool flag(const json& j, const char* key, bool fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string text(const json& j, const char* key, const std::string& fallback) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
}

engine::Vec2 vec(const json& j, const char* key, engine::Vec2 fallback) {
  auto it = j.find(key);
  // The array must hold exactly two numbers; a third element makes the whole value fall back, not
  // just the extra one.
  if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
    return fallback;
  return {(*it)[0].get<double>(), (*it)[1].get<double>()};
}

// "#rrggbb" or "#rrggbbaa".
engine::Color color(const json& j, const char* key, engine::Color fallback) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_string()) return fallback;
  const std::string s = it->get<std::string>();
  // The lengths include the leading '#'.
  if (s.size() != 7 && s.size() != 9) return fallback;
  if (s[0] != '#') return fallback;
  unsigned v = 0;
  if (std::sscanf(s.c_str() + 1, "%x", &v) != 1) return fallback;
  if (s.size() == 7) return engine::Color::rgb(v);
  // The alpha is the lowest byte: "#ff000080" splits into colour 0xff0000 and alpha 128 / 255,
  // about 0.5.
  return engine::Color::rgb(v >> 8, static_cast<float>(v & 0xff) / 255.0f);
}

// The settings come in by value as the defaults and go back with the scene's values laid over
// them.
BodySettings body(const json& j, const char* key, BodySettings b) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return b;
  b.mass = num(*it, "mass", b.mass);
  // A mass of zero or less becomes 1.0, not the caller's default.
  if (!(b.mass > 0.0)) b.mass = 1.0;
  b.linearDamping = num(*it, "linearDamping", b.linearDamping);
  b.angularDamping = num(*it, "angularDamping", b.angularDamping);
  b.friction = num(*it, "friction", b.friction);
  return b;
}

const json& member(const json& j, const char* key) {
  // Static, because the function returns a reference: the empty object must outlive the call.
  // Otherwise the result points into j, so the caller has to keep j alive while using it.
  static const json empty = json::object();
  auto it = j.find(key);
  return it != j.end() && it->is_object() ? *it : empty;
}

// The parsed object, or an empty one (logged) when the text is not a scene of this version.
json parseScene(const std::string& src, const std::string& where) {
  // The false turns exceptions off; bad text then comes back as a discarded value, which the next
  // line tests.
  json j = json::parse(src, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::log::warning("Vehicle scene " + where + ": not a JSON object, defaults used");
    return json::object();
  }
  // A scene without a version reads as 0 and so gets the warning too, but its values are still
  // used.
  int version = integer(j, "version", 0);
  if (version != SCENE_VERSION)
    engine::log::warning("Vehicle scene " + where + ": version " + std::to_string(version) + ", expected " +
                      std::to_string(SCENE_VERSION) + "; reading it anyway");
  return j;
}

std::optional<std::string> readScene(const std::string& path) {
  return engine::files::readText(engine::files::resourcePath(path + SCENE_SUFFIX));
}

}  // namespace

// Neither path has a suffix; readScene appends it, while warnings show the path without it.
std::string truckScenePath(int truckType) { return "assets/trucks/Truck_" + std::to_string(truckType); }
std::string trailerScenePath(int feet) { return "Resources/trailer" + std::to_string(feet); }

RigScene parseRigScene(const std::string& src, const std::string& where) {
  RigScene r;
  json j = parseScene(src, where);
  const json& m = member(j, "motor");
  const json& tb = member(j, "truckBack");
  const json& trb = member(j, "trailerBack");
  r.motorPosition = vec(m, "position", r.motorPosition);
  r.truckBackPosition = vec(tb, "position", r.truckBackPosition);
  r.trailerBackPosition = vec(trb, "position", r.trailerBackPosition);
  r.motor = body(j, "motor", r.motor);
  r.truckBack = body(j, "truckBack", r.truckBack);
  r.trailerBack = body(j, "trailerBack", r.trailerBack);
  r.trailerJointPosition = vec(j, "trailerJoint", r.trailerJointPosition);
  r.trailerPosition = vec(j, "trailer", r.trailerPosition);
  r.axleRadius = num(j, "axleRadius", r.axleRadius);
  // TruckTrailer makes the circle shapes of its small bodies from this radius, so it has to stay
  // above zero.
  if (!(r.axleRadius > 0.0)) r.axleRadius = 10.0;
  return r;
}

TruckScene parseTruckScene(const std::string& src, const std::string& where) {
  TruckScene t;
  json j = parseScene(src, where);
  t.SHIFT = integer(j, "SHIFT", t.SHIFT);
  t.TRUCK_BACK = integer(j, "TRUCK_BACK", t.TRUCK_BACK);
  t.MAX_WHEEL_ROTATION = num(j, "MAX_WHEEL_ROTATION", t.MAX_WHEEL_ROTATION);
  if (!(t.MAX_WHEEL_ROTATION > 0.0)) t.MAX_WHEEL_ROTATION = 0.58;
  const json& cab = member(j, "cab");
  t.cabRear = num(cab, "rear", t.cabRear);
  t.cabFront = num(cab, "front", t.cabFront);
  t.cabHalfWidth = num(cab, "halfWidth", t.cabHalfWidth);
  const json& ch = member(j, "chassis");
  t.chassisRear = num(ch, "rear", t.chassisRear);
  t.chassisHalfWidth = num(ch, "halfWidth", t.chassisHalfWidth);
  // All three values go back together, since one edge from the scene beside one default edge could
  // still be crossed.
  if (!(t.cabFront > t.cabRear) || !(t.cabHalfWidth > 0.0)) {
    engine::log::warning("Vehicle scene " + where + ": broken cab, defaults used");
    TruckScene d;
    t.cabRear = d.cabRear, t.cabFront = d.cabFront, t.cabHalfWidth = d.cabHalfWidth;
  }
  // Comes after the cab check because it compares with cabRear, which that check may just have
  // replaced.
  if (!(t.cabRear > t.chassisRear) || !(t.chassisHalfWidth > 0.0)) {
    engine::log::warning("Vehicle scene " + where + ": broken chassis, defaults used");
    TruckScene d;
    t.chassisRear = d.chassisRear, t.chassisHalfWidth = d.chassisHalfWidth;
  }
  t.body = body(j, "body", t.body);
  t.cameraOffset = vec(j, "camera", t.cameraOffset);
  const json& look = member(j, "look");
  t.look.style = text(look, "style", t.look.style);
  t.look.paint = color(look, "paint", t.look.paint);
  t.look.trim = color(look, "trim", t.look.trim);
  t.look.chassis = color(look, "chassis", t.look.chassis);
  t.look.spoiler = flag(look, "spoiler", t.look.spoiler);
  t.look.stripes = flag(look, "stripes", t.look.stripes);
  return t;
}

// Derives a trailer from its size alone: the box length from the feet, the axle previews from the
// size's first allowed letter. Without a scheme for that letter the previews stay as TrailerScene
// sets them.
TrailerScene defaultTrailerScene(int feet) {
  TrailerScene t;
  t.feet = feet;
  t.sizeName = "trailer" + std::to_string(feet);
  // The front sits 40 scene px behind the rig origin; the box is the size long.
  t.rear = t.front - SCENE_PX_PER_FOOT * feet;
  std::string first = firstAxleLetter(feet);
  if (const AxleScheme* s = findAxleScheme(feet, first)) {
    double last = 0.0;
    for (int i = 0; i < MAX_AXLE_PREVIEWS; ++i) {
      // Previews past the placed axles continue 55 px further forward each time: after a last
      // placed axle at -500 come -445 and -390.
      double x = i < s->placed ? s->x[i] : last + 55.0;
      t.previews[i] = {x, i < s->shown};
      last = x;
    }
  }
  // Stretches the box so it ends at least 35 px behind every visible axle: an axle at -600 moves a
  // rear of -610 to -635.
  for (const auto& p : t.previews)
    if (p.visible) t.rear = std::min(t.rear, p.x - 35.0);
  return t;
}

TrailerScene parseTrailerScene(const std::string& src, const std::string& where, const std::string& sizeName) {
  int feet = 53;
  // Reads the digits after the seven letters of "trailer": "trailer48" gives 48. A name without
  // that prefix keeps 53.
  if (sizeName.rfind("trailer", 0) == 0) feet = std::atoi(sizeName.c_str() + 7);
  TrailerScene t = defaultTrailerScene(feet);
  t.sizeName = sizeName;
  json j = parseScene(src, where);
  const json& box = member(j, "box");
  t.front = num(box, "front", t.front);
  t.rear = num(box, "rear", t.rear);
  t.halfWidth = num(box, "halfWidth", t.halfWidth);
  // Falls back to the box computed for this size, not to one fixed box.
  if (!(t.front > t.rear) || !(t.halfWidth > 0.0)) {
    engine::log::warning("Vehicle scene " + where + ": broken box, defaults used");
    TrailerScene d = defaultTrailerScene(feet);
    t.front = d.front, t.rear = d.rear, t.halfWidth = d.halfWidth;
  }
  t.body = body(j, "body", t.body);
  auto it = j.find("previews");
  // A list in the scene decides alone which axles show: an entry that is missing, not an object or
  // without "visible" is hidden, and an empty list hides them all. Without a list the default
  // previews stay.
  if (it != j.end() && it->is_array()) {
    for (size_t i = 0; i < MAX_AXLE_PREVIEWS; ++i) {
      if (i < it->size() && (*it)[i].is_object()) {
        // A visible entry without x keeps the default scheme's position.
        t.previews[i].x = num((*it)[i], "x", t.previews[i].x);
        t.previews[i].visible = flag((*it)[i], "visible", false);
      } else {
        t.previews[i].visible = false;
      }
    }
  }
  const json& look = member(j, "look");
  t.look.style = text(look, "style", t.look.style);
  t.look.box = color(look, "box", t.look.box);
  t.look.roof = color(look, "roof", t.look.roof);
  t.look.frame = color(look, "frame", t.look.frame);
  return t;
}

RigScene loadRigScene() {
  auto src = readScene(RIG_SCENE_PATH);
  if (!src) {
    engine::log::warning(std::string("Vehicle scene ") + RIG_SCENE_PATH + ": missing, defaults used");
    return RigScene{};
  }
  return parseRigScene(*src, RIG_SCENE_PATH);
}

TruckScene loadTruckScene(int truckType) {
  const std::string path = truckScenePath(truckType);
  auto src = readScene(path);
  if (!src) {
    engine::log::warning("Vehicle scene " + path + ": missing, defaults used");
    return TruckScene{};
  }
  return parseTruckScene(*src, path);
}

// The size travels inside the name: 48 becomes "Resources/trailer48", then "trailer48", and
// parseTrailerScene reads 48 back from it. The folder and prefix here, in trailerScenePath and in
// the parser must therefore change together.
TrailerScene loadTrailerScene(int feet) {
  const std::string path = trailerScenePath(feet);
  // The size name is the scene's file name without the folder and the suffix.
  const std::string sizeName = path.substr(std::string("Resources/").size());
  auto src = readScene(path);
  if (!src) {
    engine::log::warning("Vehicle scene " + path + ": missing, defaults used");
    TrailerScene t = defaultTrailerScene(feet);
    t.sizeName = sizeName;
    return t;
  }
  return parseTrailerScene(*src, path, sizeName);
}

// Overwrites all four values on the body; settings read through body() arrive with a mass above
// zero.
void applyBodySettings(engine::PhysicsBody2D& body, const BodySettings& settings) {
  body.setMass(settings.mass);
  body.setLinearDamping(settings.linearDamping);
  body.setAngularDamping(settings.angularDamping);
  body.setFriction(settings.friction);
}

}  // namespace vehicle
