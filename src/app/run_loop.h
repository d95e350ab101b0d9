// The frame loop of a run: headless with fixed-length frames, or in a window with real frame
// times. Rendering stays outside, behind the hooks, so the loop knows nothing of drawing.
#pragma once

#include <functional>
#include <string>

#include <SDL_video.h>

#include "app/input_script.h"
#include "app/options.h"
#include "engine/scene_tree.h"

namespace app {

// Longest frame a window run hands the tree, in real seconds; a stall counts as this much.
constexpr double MAX_FRAME_TIME = 0.1;
// Title of the game window.
constexpr const char* WINDOW_TITLE = "Varnock";

// Exit code of a window run that finds no display.
constexpr int EXIT_NO_DISPLAY = 1;
// Window icon, under the resource root.
constexpr const char* WINDOW_ICON = "icons/varnock-64.png";

// "" when a window can be shown; otherwise the one line (without "varnock: ") that says no
// display was found and names --headless. Without DISPLAY or WAYLAND_DISPLAY, SDL falls back to
// its off-screen driver, and a window there is never seen. An explicit SDL_VIDEODRIVER is trusted.
std::string missingDisplay();

struct RunHooks {
  // Window runs only: the window exists and no frame has run yet (make the renderer here,
  // with vsync).
  std::function<void(SDL_Window*)> windowCreated;
  // After every frame: draw the tree (and present it, in a window).
  std::function<void(engine::SceneTree&)> draw;
  // After the last frame, when --screenshot is given: save the last drawn frame as PNG.
  // Returns false on failure, which the loop logs.
  std::function<bool(const std::string& path)> saveScreenshot;
  // Window runs only: the window is about to close (release the renderer here).
  std::function<void()> windowClosing;
  // Runs the frame in place of tree.frame(dt) when set (a replay steps its own frames).
  std::function<void(engine::SceneTree&, double dt)> stepFrame;
  // Window runs only: sees each input event of the player first; true keeps it from the tree
  // (while a replay plays, the player's keys steer the replay, not the truck).
  std::function<bool(const engine::InputEvent&)> interceptInput;
};

// What a run did, for the caller and tests.
struct RunResult {
  int exitCode = 0;  // 0, or 1 when the window could not be opened
  int frames = 0;    // frames run
};

// Runs frames until --frames is reached or the tree asks to quit. Installs a quit handler
// that ends the run (a node that wants to stay open consumes the Quit event). Scripted
// events of frame k (counted from 0 in this run) are pushed just before the k-th frame, and a
// frame the script gives a "dt" runs that long.
// Headless runs use the null audio backend; window runs open the sound device.
RunResult runLoop(const Options& options, engine::SceneTree& tree, const RunHooks& hooks,
                  const InputScriptPlayer& script);

}  // namespace app
