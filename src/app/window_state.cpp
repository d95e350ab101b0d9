/*
 * Reads and writes the window's geometry as a small JSON file and shrinks a window that is too
 * large for its screen. Loading insists on a usable size but treats position and fullscreen as
 * optional, and saving leaves out an unset coordinate so that it loads as unset again.
 */
#include "app/window_state.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace app {

std::optional<WindowState> loadWindowState(const std::string& path) {
  std::ifstream in(path);
  // A file that cannot be opened gives nothing without a log line, unlike one with bad content.
  if (!in) return std::nullopt;
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  // A key of the wrong type counts as absent: 800 is accepted, 800.0 and "800" are not. Text that
  // fails to parse is no object, so it ends in the warning below.
  auto whole = [&j](const char* key) -> std::optional<int> {
    if (!j.is_object() || !j.contains(key) || !j[key].is_number_integer()) return std::nullopt;
    return j[key].get<int>();
  };
  const std::optional<int> w = whole("width"), h = whole("height");
  if (!w || !h || *w < 1 || *h < 1) {
    engine::log::warning("window state ignored: " + path + " holds no window size");
    return std::nullopt;
  }
  WindowState s;
  s.width = *w;
  s.height = *h;
  s.x = whole("x");
  s.y = whole("y");
  s.fullscreen = j.contains("fullscreen") && j["fullscreen"].is_boolean() && j["fullscreen"].get<bool>();
  return s;
}

bool saveWindowState(const std::string& path, const WindowState& state) {
  nlohmann::json j = {{"version", 1}, {"width", state.width}, {"height", state.height}, {"fullscreen", state.fullscreen}};
  if (state.x) j["x"] = *state.x;
  if (state.y) j["y"] = *state.y;
  std::ofstream out(path, std::ios::trunc);
  if (out) out << j.dump(2) << "\n";
  if (!out) {
    engine::log::warning("window state not written: " + path);
    return false;
  }
  return true;
}

Size fitToScreen(Size window, Size screen) {
  if (screen.width < 1 || screen.height < 1) return window;
  if (window.width <= screen.width && window.height <= screen.height) return window;
  const double k = std::min(static_cast<double>(screen.width) / window.width,
                            static_cast<double>(screen.height) / window.height);
  // A 1920x1200 window on a 1600x900 screen gets k = min(0.833, 0.75) = 0.75 and becomes 1440x900.
  // Rounding down keeps it within the screen, and the floor of 1 stops a very thin window from
  // vanishing.
  return {std::max(1, static_cast<int>(std::floor(window.width * k))),
          std::max(1, static_cast<int>(std::floor(window.height * k)))};
}

}  // namespace app
