#include "app/run_loop.h"

#include <SDL.h>

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <filesystem>
#include <optional>
#include <string>

#include "app/window_state.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/sdl_input.h"

namespace app {
namespace {

constexpr const char* NO_DISPLAY_TEXT =
    "no display found (DISPLAY is not set), so the window cannot be opened; use --headless to run without one";

bool hasEnv(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// SDL's drivers that draw nowhere a player could see.
bool isInvisibleDriver(const char* name) {
  return name && (std::string_view(name) == "offscreen" || std::string_view(name) == "dummy");
}

// The game's icon on the window (title bars, task bars, window switchers).
void setWindowIcon(SDL_Window* window) {
  const std::string path = engine::files::resourcePath(WINDOW_ICON);
  SDL_Surface* icon = IMG_Load(path.c_str());
  if (!icon) {
    engine::log::warning("window icon not loaded: " + path + ": " + IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void pushScripted(engine::SceneTree& tree, const InputScriptPlayer& script, uint64_t frame) {
  for (const auto& e : script.eventsFor(frame)) tree.pushInput(e);
}

void finish(const Options& options, const RunHooks& hooks, const InputScriptPlayer& script, int frames) {
  size_t unplayed = script.countFrom(static_cast<uint64_t>(frames));
  if (unplayed > 0)
    engine::log::warning("input script: " + std::to_string(unplayed) + " events lie after the last frame and were not played");
  if (options.screenshotFile.empty()) return;
  if (!hooks.saveScreenshot) {
    engine::log::error("screenshot not saved (no renderer): " + options.screenshotFile);
  } else if (!hooks.saveScreenshot(options.screenshotFile)) {
    engine::log::error("screenshot could not be saved: " + options.screenshotFile);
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
// F11 and Alt+Return switch between a window and the whole screen.
bool isFullscreenToggle(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  const SDL_Keycode k = e.key.keysym.sym;
  return k == SDLK_F11 || ((k == SDLK_RETURN || k == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT));
}

// The window's state as the next run should restore it; the windowed size and place are kept
// from before a switch to the whole screen.
void trackWindow(SDL_Window* window, WindowState& state) {
  state.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (state.fullscreen) return;
  int x = 0, y = 0;
  SDL_GetWindowSize(window, &state.width, &state.height);
  SDL_GetWindowPosition(window, &x, &y);
  state.x = x;
  state.y = y;
}

int windowFrames(const Options& options, engine::SceneTree& tree, const RunHooks& hooks,
                 const InputScriptPlayer& script, SDL_Window* window, WindowState& kept) {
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
    // Opening the sound device takes up to a tenth of a second: it waits until the first frame
    // is on screen.
    if (frames == 1) engine::Audio::openDevice();
    pushScripted(tree, script, static_cast<uint64_t>(frames));
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (isFullscreenToggle(e)) {
        trackWindow(window, kept);
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
          engine::log::warning(std::string("fullscreen cannot be switched: ") + SDL_GetError());
        // The key itself is not a menu press.
        continue;
      }
      for (const auto& ev : input.translate(e)) tree.pushInput(ev);
    }
    trackWindow(window, kept);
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
#if defined(__unix__) && !defined(__APPLE__)
  // An X11 session without Wayland: SDL's Wayland probe would only print noise before it fails.
  if (!hasEnv("SDL_VIDEODRIVER") && hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
    const char* display = std::getenv("DISPLAY");
    if (display && *display && !hasEnv("SDL_VIDEODRIVER")) {
      engine::log::error("no display found (none answers at DISPLAY=" + std::string(display) +
                         "), so the window cannot be opened; use --headless to run without one");
      result.exitCode = EXIT_NO_DISPLAY;
    } else {
      engine::log::error(std::string("window cannot be opened: ") + SDL_GetError());
      result.exitCode = 1;
    }
    return result;
  }
  if (!hasEnv("SDL_VIDEODRIVER") && isInvisibleDriver(SDL_GetCurrentVideoDriver())) {
    const char* display = std::getenv("DISPLAY");
    engine::log::error(std::string("no display found (") +
                       (display && *display ? "none answers at DISPLAY=" + std::string(display)
                                            : std::string("SDL found only its ") + SDL_GetCurrentVideoDriver() + " driver") +
                       "), so the window cannot be opened; use --headless to run without one");
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    result.exitCode = EXIT_NO_DISPLAY;
    return result;
  }
  // The player's own gamepad mappings join SDL's built-in ones.
  engine::loadGamepadMappings();
  // The window as the last run left it (unless --size says otherwise), never larger than the screen.
  const std::optional<std::string> dataDir = engine::files::userDataDir();
  const std::string statePath = dataDir ? (std::filesystem::path(*dataDir) / WINDOW_STATE_FILE).string() : "";
  const std::optional<WindowState> last = statePath.empty() ? std::nullopt : loadWindowState(statePath);
  Size size{options.width, options.height};
  if (last && !options.sizeGiven) size = {last->width, last->height};
  SDL_Rect usable{0, 0, 0, 0};
  const bool haveUsable = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  if (haveUsable) size = fitToScreen(size, {usable.w, usable.h});
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  // The old place only while the whole window still lies on the screen.
  if (last && last->x && last->y && !options.sizeGiven && haveUsable && *last->x >= usable.x && *last->y >= usable.y &&
      *last->x + size.width <= usable.x + usable.w && *last->y + size.height <= usable.y + usable.h) {
    x = *last->x;
    y = *last->y;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (last && last->fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(WINDOW_TITLE, x, y, size.width, size.height, flags);
  if (!window) {
    engine::log::error(std::string("window cannot be opened: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
    result.exitCode = 1;
    return result;
  }
  setWindowIcon(window);
  WindowState kept{size.width, size.height, std::nullopt, std::nullopt, last && last->fullscreen};
  result.frames = windowFrames(options, tree, hooks, script, window, kept);
  if (!statePath.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(*dataDir, ec);
    saveWindowState(statePath, kept);
  }
  finish(options, hooks, script, result.frames);
  if (hooks.windowClosing) hooks.windowClosing();
  engine::Audio::shutdown();
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
  return result;
}

}  // namespace

std::string missingDisplay() {
#if defined(__unix__) && !defined(__APPLE__)
  // Only X11 and Wayland desktops name their display in the environment.
  if (hasEnv("SDL_VIDEODRIVER")) return {};
  if (!hasEnv("DISPLAY") && !hasEnv("WAYLAND_DISPLAY")) return NO_DISPLAY_TEXT;
#endif
  return {};
}

RunResult runLoop(const Options& options, engine::SceneTree& tree, const RunHooks& hooks,
                  const InputScriptPlayer& script) {
  tree.setQuitHandler([&tree] { tree.quit(); });
  return options.headless ? runHeadless(options, tree, hooks, script) : runWindow(options, tree, hooks, script);
}

}  // namespace app
