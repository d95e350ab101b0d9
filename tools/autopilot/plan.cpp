/*
 * Turns driving plans into JSON text and back. loadPlans reads a whole file, walks its top-level
 * entries and passes each element of "legs" to parseLeg; planToJson writes the body of one plan,
 * without the level key around it. Fields left out in writing come back at the defaults of Leg and
 * Plan. Faults in the JSON reach the caller as text in the book's error, not as exceptions.
 */
#include "plan.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace autopilot {

using nlohmann::json;

namespace {

// A missing key keeps the leg's default, but a value of the wrong type throws, and loadPlans
// catches it.
Leg parseLeg(const json& j) {
  Leg leg;
  const std::string drive = j.value("drive", std::string("reverse"));
  if (drive != "reverse" && drive != "forward") throw std::runtime_error("drive must be \"forward\" or \"reverse\"");
  leg.reverse = drive == "reverse";
  // at() throws on a point with fewer than two entries; entries past the second are ignored.
  for (const json& p : j.value("path", json::array())) leg.path.push_back({p.at(0).get<double>(), p.at(1).get<double>()});
  leg.intoBay = j.value("bay", false);
  leg.bayEnd = j.value("bayEnd", 0);
  leg.intercept = j.value("intercept", false);
  leg.approach = j.value("approach", leg.approach);
  leg.stopShift = j.value("stopShift", leg.stopShift);
  leg.lookahead = j.value("lookahead", leg.lookahead);
  leg.radius = j.value("radius", leg.radius);
  leg.settle = j.value("settle", leg.settle);
  leg.anticipate = j.value("anticipate", leg.anticipate);
  leg.approachAngle = j.value("approachAngle", leg.approachAngle);
  leg.maxHitch = j.value("maxHitch", leg.maxHitch);
  leg.hitchGain = j.value("hitchGain", leg.hitchGain);
  leg.fast = j.value("fast", leg.fast);
  leg.endEarly = j.value("endEarly", leg.endEarly);
  leg.exact = j.value("exact", leg.exact);
  return leg;
}

}  // namespace

std::string planToJson(const Plan& plan) {
  // The reference for what to leave out: a number is written only if it differs from this default
  // leg's.
  const Leg plain;
  json legs = json::array();
  for (const Leg& leg : plan.legs) {
    json j = json::object();
    if (!leg.reverse) j["drive"] = "forward";
    if (!leg.path.empty()) {
      json points = json::array();
      // Whole px only: (412.6, -87.2) is written as [413,-87], so a reloaded path can lie up to
      // half a px off on each axis.
      for (const engine::Vec2& p : leg.path) points.push_back({std::lround(p.x), std::lround(p.y)});
      j["path"] = points;
    }
    if (leg.intercept) j["intercept"] = true;
    if (leg.intoBay) j["bay"] = true;
    if (leg.bayEnd != plain.bayEnd) j["bayEnd"] = leg.bayEnd;
    auto number = [&](const char* name, double value, double fallback) {
      if (value != fallback) j[name] = value;
    };
    number("approach", leg.approach, plain.approach);
    number("stopShift", leg.stopShift, plain.stopShift);
    number("radius", leg.radius, plain.radius);
    number("lookahead", leg.lookahead, plain.lookahead);
    number("settle", leg.settle, plain.settle);
    number("anticipate", leg.anticipate, plain.anticipate);
    number("approachAngle", leg.approachAngle, plain.approachAngle);
    number("maxHitch", leg.maxHitch, plain.maxHitch);
    number("hitchGain", leg.hitchGain, plain.hitchGain);
    number("endEarly", leg.endEarly, plain.endEarly);
    if (leg.fast) j["fast"] = true;
    if (leg.exact) j["exact"] = true;
    legs.push_back(j);
  }
  json out{{"legs", legs}};
  if (plan.steerDeadband != Plan{}.steerDeadband) out["steerDeadband"] = plan.steerDeadband;
  return out.dump();
}

std::string levelKey(const std::string& pack, int index) { return pack + "/level" + std::to_string(index); }

PlanBook loadPlans(const std::string& path) {
  PlanBook book;
  std::ifstream in(path);
  if (!in) {
    book.error = "cannot read " + path;
    return book;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    const json all = json::parse(text.str(), nullptr, true, true);
    for (const auto& [key, value] : all.items()) {
      // Tested before the value is touched, so a note may hold plain text where a plan needs an
      // object.
      if (key.rfind("_", 0) == 0) continue;  // notes
      Plan plan;
      plan.steerDeadband = value.value("steerDeadband", plan.steerDeadband);
      for (const json& leg : value.at("legs")) plan.legs.push_back(parseLeg(leg));
      // Reached only once every leg has parsed: a fault drops this plan and those after it, while
      // plans already stored stay in the book beside the error.
      book.plans[key] = plan;
    }
  } catch (const std::exception& e) {
    book.error = path + ": " + e.what();
  }
  return book;
}

}  // namespace autopilot
