// Scripted input (--input FILE): JSON lines, each naming a frame and one event, parsed in
// full before the run; and the player that hands the run each frame's events.
// The format is documented in docs/input.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input_event.h"

namespace app {

// One event of the script with the frame it belongs to (frames count from 0).
struct ScriptedEvent {
  uint64_t frame = 0;
  int line = 0;  // 1-based line in the file, for messages
  engine::InputEvent event;
};

// The parsed script, or an error "FILE:LINE: message" (no "varnock: " prefix).
struct InputScript {
  std::vector<ScriptedEvent> events;  // in file order
  // Real seconds of the frames that give one ("dt" lines); the others take the run's frame length.
  std::map<uint64_t, double> frameDt;
  // A replay's header line and its ghost track; null in a plain script.
  nlohmann::json replay;
  nlohmann::json ghost;
  std::string error;

  bool ok() const { return error.empty(); }
};

// Parses script text; `fileName` only appears in messages. One line may give several engine
// events: a left mouse button also presses finger 0, and Escape also asks to go back.
InputScript parseInputScript(std::string_view text, const std::string& fileName);
// Scripts larger than this are refused: the longest real run is a few hundred kilobytes, and an
// endless stream must not be read for ever.
constexpr std::size_t MAX_SCRIPT_BYTES = 16u << 20;
// Longest frame a "dt" line may give, in seconds (the window run clamps its frames below this).
constexpr double MAX_SCRIPTED_DT = 1.0;

// Reads and parses a file; an unreadable or too large file is an error naming it.
InputScript loadInputScript(const std::string& path);

// Hands out the events of each frame, in file order within the frame.
class InputScriptPlayer {
 public:
  // A player with no events.
  InputScriptPlayer() = default;
  // Takes the events of a parsed script.
  explicit InputScriptPlayer(std::vector<ScriptedEvent> events, std::map<uint64_t, double> frameDt = {});

  // The events of this frame (empty when it has none).
  std::vector<engine::InputEvent> eventsFor(uint64_t frame) const;
  // How many events lie on frames at or after `frame` (events a run of `frame` frames never plays).
  size_t countFrom(uint64_t frame) const;
  // The real length the script gives this frame, if it gives one.
  std::optional<double> dtFor(uint64_t frame) const;
  // The frame after the last one the script names (0 for an empty script).
  uint64_t endFrame() const;
  // True when the script has no events at all.
  bool empty() const { return events_.empty() && frameDt_.empty(); }

 private:
  // Stably sorted by frame, so file order holds within a frame.
  std::vector<ScriptedEvent> events_;
  std::map<uint64_t, double> frameDt_;
};

// The script line that plays `e` in `frame`, or nothing when the line before (`previous`, the
// event dispatched just before it) already makes it: the parser adds the back request of Escape
// and finger 0 of the left mouse button by itself. Parsing the lines gives the events back.
std::optional<std::string> scriptLine(uint64_t frame, const engine::InputEvent& e, const engine::InputEvent* previous);
// The same line as a JSON object.
std::optional<nlohmann::ordered_json> scriptObject(uint64_t frame, const engine::InputEvent& e,
                                                   const engine::InputEvent* previous);
// The "dt" line of a frame.
std::string dtLine(uint64_t frame, double dt);

}  // namespace app
