// Turns the autopilot's wishes into script lines: each frame it is told which actions should be
// held, and it writes a press or release only where that changes. The lines are parsed back by
// the game's own script reader, so the run sees exactly what a replay of the file will see.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input_event.h"

namespace autopilot {

class KeyScript {
 public:
  // Holds or releases `action` from this frame on; returns the events to push now.
  std::vector<engine::InputEvent> set(long frame, const std::string& action, bool held);
  // A left click (press, or release) at a window pixel.
  std::vector<engine::InputEvent> mouse(long frame, bool pressed, int x, int y);
  // Releases every held action.
  std::vector<engine::InputEvent> releaseAll(long frame);
  bool held(const std::string& action) const;
  // Any one script line (a JSON object of docs/input.md); returns its events.
  std::vector<engine::InputEvent> line(const nlohmann::ordered_json& j) { return emit(j.dump()); }

  // Comment lines go first in the file.
  void comment(const std::string& text) { comments_.push_back(text); }
  // The whole script as JSON lines.
  std::string text() const;
  // Lines written so far (comments not counted).
  size_t size() const { return lines_.size(); }

 private:
  std::vector<engine::InputEvent> emit(const std::string& line);

  std::map<std::string, bool> held_;
  std::vector<std::string> comments_;
  std::vector<std::string> lines_;
};

}  // namespace autopilot
