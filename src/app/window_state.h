// The desktop window's size, position and fullscreen state, kept from one run to the next in a
// small file beside the save (not in the save record, so no save key changes).
#pragma once

#include <optional>
#include <string>

namespace app {

// The file's name in the user-data folder.
constexpr const char* WINDOW_STATE_FILE = "window.json";

struct WindowState {
  // The windowed size and position in screen pixels (kept while fullscreen too).
  int width = 0;
  int height = 0;
  std::optional<int> x;
  std::optional<int> y;
  bool fullscreen = false;
  bool operator==(const WindowState&) const = default;
};

// The state in the file; nothing for a missing or broken file (logged), or a size below 1.
std::optional<WindowState> loadWindowState(const std::string& path);
// Writes the file; a failure is logged and the run goes on. Returns whether it was written.
bool saveWindowState(const std::string& path, const WindowState& state);

// A window no larger than the screen's usable area: a larger one shrinks, keeping its shape.
struct Size {
  int width = 0;
  int height = 0;
  bool operator==(const Size&) const = default;
};
Size fitToScreen(Size window, Size screen);

}  // namespace app
