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

// One frame: the script's length for it when it gives one, through the hook when there is one.
void stepFrame(engine::SceneTree& tree, const RunHooks& hooks, const InputScriptPlayer& script, uint64_t frame,
               double dt) {
  dt = script.dtFor(frame).value_or(dt);
  if (hooks.stepFrame)
    hooks.stepFrame(tree, dt);
  else
    tree.frame(dt);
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
    stepFrame(tree, hooks, script, static_cast<uint64_t>(result.frames), dt);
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

// How long a new window waits for the window manager to tell the size of its frame, and for it
// to frame the window before a move.
constexpr int BORDER_TRIES = 10;
constexpr uint32_t BORDER_WAIT_MS = 10;
constexpr uint32_t BORDER_SETTLE_MS = 50;
// Frames a new window waits for its frame before the game stops looking (half a second).
constexpr int FIT_FRAMES = 30;

// The frame the window manager draws around a window (title bar, borders) is known only once the
// window is shown; with it counted, a window that would reach past the screen's usable area
// shrinks again and moves to its middle. Returns the window's inside size. `fresh`: the window was
// only just shown.
Size keepFrameOnScreen(SDL_Window* window, Size size, bool fresh, int tries = BORDER_TRIES,
                       bool* framed = nullptr) {
  SDL_Rect usable{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &usable) != 0) return size;
  int top = 0, left = 0, bottom = 0, right = 0;
  bool known = false;
  for (int t = 0; t < tries && !known; ++t) {
    SDL_PumpEvents();
    known = SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) == 0 && top + left + bottom + right > 0;
    if (!known && t + 1 < tries) SDL_Delay(BORDER_WAIT_MS);
  }
  if (framed) *framed = known;
  // Asked once, without waiting: no frame yet, so nothing to fit; the caller asks again later.
  if (!known && tries == 1) return size;
  const Size inner = fitToScreen(size, {usable.w - left - right, usable.h - top - bottom});
  // A window manager puts the frame's corner where a window only just shown is asked to go, and
  // a window it framed before by its inside (seen with openbox).
  const int shiftX = fresh ? 0 : left, shiftY = fresh ? 0 : top;
  int px = 0, py = 0;
  SDL_GetWindowPosition(window, &px, &py);
  const int frameX = px - shiftX, frameY = py - shiftY;
  const bool frameOnScreen = frameX >= usable.x && frameY >= usable.y &&
                             frameX + left + inner.width + right <= usable.x + usable.w &&
                             frameY + top + inner.height + bottom <= usable.y + usable.h;
  if (inner == size && frameOnScreen) return size;
  SDL_SetWindowSize(window, inner.width, inner.height);
  // The window manager takes a move only once it has framed the window; give it a moment.
  SDL_PumpEvents();
  SDL_Delay(BORDER_SETTLE_MS);
  SDL_SetWindowPosition(window, usable.x + shiftX + (usable.w - left - right - inner.width) / 2,
                        usable.y + shiftY + (usable.h - top - bottom - inner.height) / 2);
  SDL_PumpEvents();
  return inner;
}

void toggleFullscreen(SDL_Window* window, WindowState& kept) {
  trackWindow(window, kept);
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
    engine::log::warning(std::string("fullscreen cannot be switched: ") + SDL_GetError());
    return;
  }
  // A window that started on the whole screen has no windowed size of its own yet: it comes back
  // at the kept one.
  if (full && kept.width > 0 && kept.height > 0) {
    SDL_SetWindowSize(window, kept.width, kept.height);
    const Size fitted = keepFrameOnScreen(window, {kept.width, kept.height}, false);
    kept.width = fitted.width;
    kept.height = fitted.height;
  }
}

// A script drives a window as a player would: F11 switches the whole screen and a resize
// resizes the window itself (its Resize event then comes from SDL); the rest goes to the tree.
void pushScriptedToWindow(engine::SceneTree& tree, const InputScriptPlayer& script, uint64_t frame,
                          SDL_Window* window, WindowState& kept) {
  for (const auto& e : script.eventsFor(frame)) {
    if (e.type == engine::InputEvent::Type::Key && e.key == SDLK_F11) {
      if (e.pressed && !e.echo) toggleFullscreen(window, kept);
    } else if (e.type == engine::InputEvent::Type::Resize) {
      SDL_SetWindowSize(window, static_cast<int>(e.position.x), static_cast<int>(e.position.y));
    } else {
      tree.pushInput(e);
    }
  }
}

// The game controller subsystem, with the player's own gamepad mappings joining SDL's built-in ones.
void startControllers() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    engine::log::warning(std::string("gamepads cannot be used: ") + SDL_GetError());
    return;
  }
  engine::loadGamepadMappings();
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
  int fitFrames = FIT_FRAMES;
  while ((limit == 0 || frames < limit) && !tree.quitRequested()) {
    // Opening the sound device takes up to a tenth of a second, and the controllers' scan a few
    // milliseconds: both wait until the first frame is on screen. Pads already plugged in are
    // announced by SDL as soon as the subsystem starts.
    if (frames == 1) {
      engine::Audio::openDevice();
      startControllers();
    }
    pushScriptedToWindow(tree, script, static_cast<uint64_t>(frames), window, kept);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (isFullscreenToggle(e)) {
        toggleFullscreen(window, kept);
        // The key itself is not a menu press.
        continue;
      }
      for (const auto& ev : input.translate(e))
        if (!hooks.interceptInput || !hooks.interceptInput(ev)) tree.pushInput(ev);
    }
    trackWindow(window, kept);
    stepFrame(tree, hooks, script, static_cast<uint64_t>(frames), dt);
    if (hooks.draw) hooks.draw(tree);
    ++frames;
    // The window manager frames a new window a few frames after it is shown; fit the frame to
    // the screen then, asking once a frame instead of holding up the first picture.
    if (fitFrames > 0 && !(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP)) {
      bool framed = false;
      const Size fitted = keepFrameOnScreen(window, {kept.width, kept.height}, true, 1, &framed);
      if (framed) {
        kept.width = fitted.width;
        kept.height = fitted.height;
        fitFrames = 0;
      } else {
        --fitFrames;
      }
    }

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
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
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
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    result.exitCode = EXIT_NO_DISPLAY;
    return result;
  }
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
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    result.exitCode = 1;
    return result;
  }
  setWindowIcon(window);
  engine::log::line("window: " + std::to_string(size.width) + "x" + std::to_string(size.height) +
                    (flags & SDL_WINDOW_FULLSCREEN_DESKTOP ? ", fullscreen" : ", windowed"));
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
