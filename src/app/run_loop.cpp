#include "app/run_loop.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/sdl_input.h"

namespace app {
namespace {

void pushScripted(engine::SceneTree& tree, const InputScriptPlayer& script, uint64_t frame) {
  for (const auto& e : script.eventsFor(frame)) tree.pushInput(e);
}

void finish(const Options& options, const RunHooks& hooks, const InputScriptPlayer& script, int frames) {
  size_t unplayed = script.countFrom(static_cast<uint64_t>(frames));
  if (unplayed > 0)
    engine::log::line("input script: " + std::to_string(unplayed) + " events lie after the last frame and were not played");
  if (options.screenshotFile.empty()) return;
  if (!hooks.saveScreenshot) {
    engine::log::line("screenshot not saved (no renderer): " + options.screenshotFile);
  } else if (!hooks.saveScreenshot(options.screenshotFile)) {
    engine::log::line("screenshot could not be saved: " + options.screenshotFile);
  }
}

RunResult runHeadless(const Options& options, engine::SceneTree& tree, const RunHooks& hooks,
                      const InputScriptPlayer& script) {
  // The driver may have installed one already, before the scene played its first sound.
  if (!engine::Audio::nullBackend()) engine::Audio::useNull(true);
  const double dt = 1.0 / options.fps;
  const int limit = options.frameLimit();
  RunResult result;
  while (result.frames < limit && !tree.quitRequested()) {
    pushScripted(tree, script, static_cast<uint64_t>(result.frames));
    tree.frame(dt);
    if (hooks.draw) hooks.draw(tree);
    ++result.frames;
  }
  finish(options, hooks, script, result.frames);
  return result;
}

// The frames of a window run. The translator lives here so that its controllers are closed
// before the controller subsystem quits.
int windowFrames(const Options& options, engine::SceneTree& tree, const RunHooks& hooks,
                 const InputScriptPlayer& script, SDL_Window* window) {
  engine::SdlInput input;
  int w = options.width, h = options.height;
  SDL_GetWindowSize(window, &w, &h);
  input.setWindowSize(w, h);
  if (hooks.windowCreated) hooks.windowCreated(window);

  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double targetFrame = 1.0 / options.fps;
  const int limit = options.frameLimit();
  int frames = 0;
  uint64_t last = SDL_GetPerformanceCounter();
  double dt = targetFrame;
  while ((limit == 0 || frames < limit) && !tree.quitRequested()) {
    pushScripted(tree, script, static_cast<uint64_t>(frames));
    SDL_Event e;
    while (SDL_PollEvent(&e))
      for (const auto& ev : input.translate(e)) tree.pushInput(ev);
    tree.frame(dt);
    if (hooks.draw) hooks.draw(tree);
    ++frames;

    // Vsync normally paces us; without it, wait out the rest of the frame so we do not spin.
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - last) / frequency;
    if (spent < targetFrame) SDL_Delay(static_cast<uint32_t>((targetFrame - spent) * 1000.0));
    uint64_t now = SDL_GetPerformanceCounter();
    dt = std::clamp(static_cast<double>(now - last) / frequency, 0.0, MAX_FRAME_TIME);
    last = now;
  }
  return frames;
}

RunResult runWindow(const Options& options, engine::SceneTree& tree, const RunHooks& hooks,
                    const InputScriptPlayer& script) {
  RunResult result;
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    engine::log::line(std::string("window cannot be opened: ") + SDL_GetError());
    result.exitCode = 1;
    return result;
  }
  // The player's own gamepad mappings join SDL's built-in ones.
  engine::loadGamepadMappings();
  SDL_Window* window = SDL_CreateWindow(WINDOW_TITLE, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                        options.height, SDL_WINDOW_RESIZABLE);
  if (!window) {
    engine::log::line(std::string("window cannot be opened: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    result.exitCode = 1;
    return result;
  }
  engine::Audio::openDevice();
  result.frames = windowFrames(options, tree, hooks, script, window);
  finish(options, hooks, script, result.frames);
  if (hooks.windowClosing) hooks.windowClosing();
  engine::Audio::shutdown();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  return result;
}

}  // namespace

RunResult runLoop(const Options& options, engine::SceneTree& tree, const RunHooks& hooks,
                  const InputScriptPlayer& script) {
  tree.setQuitHandler([&tree] { tree.quit(); });
  return options.headless ? runHeadless(options, tree, hooks, script) : runWindow(options, tree, hooks, script);
}

}  // namespace app
