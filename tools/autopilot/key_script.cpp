/*
 * Writes each change of a key or the mouse as one JSON line and returns the input events read back
 * from it. The public calls go through emit, which stores the line before parsing it, so the
 * events pushed now and the text saved later come from the same string. held_ remembers which
 * actions are down; mouse presses are not tracked there.
 */
#include "key_script.h"

#include <nlohmann/json.hpp>

#include "app/input_script.h"
#include "engine/log.h"

namespace autopilot {

std::vector<engine::InputEvent> KeyScript::emit(const std::string& line) {
  lines_.push_back(line);
  app::InputScript parsed = app::parseInputScript(line, "autopilot");
  if (!parsed.ok()) {
    engine::log::line("autopilot: a line it wrote does not parse: " + parsed.error);
    return {};
  }
  std::vector<engine::InputEvent> out;
  for (const auto& e : parsed.events) out.push_back(e.event);
  return out;
}

std::vector<engine::InputEvent> KeyScript::set(long frame, const std::string& action, bool held) {
  // An action never pressed counts as released, so releasing it writes nothing.
  if (this->held(action) == held) return {};
  held_[action] = held;
  nlohmann::ordered_json j{{"frame", frame}, {"action", action}, {"pressed", held}};
  return emit(j.dump());
}

std::vector<engine::InputEvent> KeyScript::mouse(long frame, bool pressed, int x, int y) {
  nlohmann::ordered_json j{{"frame", frame}, {"mouse", 1}, {"pressed", pressed}, {"x", x}, {"y", y}};
  return emit(j.dump());
}

std::vector<engine::InputEvent> KeyScript::releaseAll(long frame) {
  std::vector<engine::InputEvent> out;
  for (auto& [action, on] : held_)
    if (on) {
      // `on` refers into held_, so a second releaseAll finds nothing left to release.
      on = false;
      nlohmann::ordered_json j{{"frame", frame}, {"action", action}, {"pressed", false}};
      for (auto& e : emit(j.dump())) out.push_back(e);
    }
  return out;
}

bool KeyScript::held(const std::string& action) const {
  auto it = held_.find(action);
  return it != held_.end() && it->second;
}

std::string KeyScript::text() const {
  std::string out;
  for (const auto& c : comments_) out += "# " + c + "\n";
  for (const auto& l : lines_) out += l + "\n";
  return out;
}

}  // namespace autopilot
