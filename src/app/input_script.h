// Scripted input (--input FILE): JSON lines, each naming a frame and one event, parsed in
// full before the run; and the player that hands the run each frame's events.
// The format is documented in docs/input.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  std::string error;

  bool ok() const { return error.empty(); }
};

// Parses script text; `fileName` only appears in messages. One line may give several engine
// events: a left mouse button also presses finger 0, and Escape also asks to go back.
InputScript parseInputScript(std::string_view text, const std::string& fileName);
// Scripts larger than this are refused: the longest real run is a few hundred kilobytes, and an
// endless stream must not be read for ever.
constexpr std::size_t MAX_SCRIPT_BYTES = 16u << 20;

// Reads and parses a file; an unreadable or too large file is an error naming it.
InputScript loadInputScript(const std::string& path);

// Hands out the events of each frame, in file order within the frame.
class InputScriptPlayer {
 public:
  // A player with no events.
  InputScriptPlayer() = default;
  // Takes the events of a parsed script.
  explicit InputScriptPlayer(std::vector<ScriptedEvent> events);

  // The events of this frame (empty when it has none).
  std::vector<engine::InputEvent> eventsFor(uint64_t frame) const;
  // How many events lie on frames at or after `frame` (events a run of `frame` frames never plays).
  size_t countFrom(uint64_t frame) const;
  // True when the script has no events at all.
  bool empty() const { return events_.empty(); }

 private:
  // Stably sorted by frame, so file order holds within a frame.
  std::vector<ScriptedEvent> events_;
};

}  // namespace app
