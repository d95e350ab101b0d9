#include "plan.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace autopilot {

using nlohmann::json;

namespace {

Leg parseLeg(const json& j) {
  Leg leg;
  const std::string drive = j.value("drive", std::string("reverse"));
  if (drive != "reverse" && drive != "forward") throw std::runtime_error("drive must be \"forward\" or \"reverse\"");
  leg.reverse = drive == "reverse";
  for (const json& p : j.value("path", json::array())) leg.path.push_back({p.at(0).get<double>(), p.at(1).get<double>()});
  leg.intoBay = j.value("bay", false);
  leg.bayEnd = j.value("bayEnd", 0);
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
  return leg;
}

}  // namespace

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
      if (key.rfind("_", 0) == 0) continue;  // notes
      Plan plan;
      plan.steerDeadband = value.value("steerDeadband", plan.steerDeadband);
      for (const json& leg : value.at("legs")) plan.legs.push_back(parseLeg(leg));
      book.plans[key] = plan;
    }
  } catch (const std::exception& e) {
    book.error = path + ": " + e.what();
  }
  return book;
}

}  // namespace autopilot
