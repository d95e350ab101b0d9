#include "app/driver.h"

#include <SDL.h>

#include <cstdio>
#include <exception>
#include <thread>

#include "app/input_script.h"
#include "app/level_choice.h"
#include "app/replay_view.h"
#include "app/replays.h"
#include "app/run_loop.h"
#include "app/save_commands.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/interface_layer.h"
#include "engine/renderer.h"
#include "engine/font_library.h"
#include "engine/texture_cache.h"
#include "engine/scene_tree.h"
#include "app/main_scene.h"
#include "app/sandbox.h"
#include "app/trace.h"
#include "game/game.h"
#include "game/level_contract.h"
#include "hud/url_opener.h"
#include "state/global.h"
#include "state/level_catalogue.h"
#include "engine/deferred.h"
#include "engine/files.h"
#include <nlohmann/json.hpp>

namespace app {
namespace {
// Prefix of every line the driver prints about a usage error.
constexpr const char* ERROR_PREFIX = "varnock: ";
}  // namespace

void applyEnvironment(const Options& options) {
  engine::log::setStderrLevel(options.logLevel);
  if (!options.resourcesDir.empty()) {
    engine::files::setResourceRoot(options.resourcesDir);
  } else if (char* base = SDL_GetBasePath()) {
    // The data beside the program wins over the folder it was built from, so an installed or
    // moved tree never reads a source tree that happens to remain.
    const std::string beside = engine::files::resourceRootBeside(base);
    SDL_free(base);
    if (!beside.empty()) engine::files::setResourceRoot(beside);
  }
  engine::files::setUserDataDir(options.dataDir);

  std::string logPath = options.logFile;
  bool oneShot = options.catalogue || options.checkLevels || options.saveDump || !options.saveImportFile.empty();
  if (logPath.empty() && !options.headless && !oneShot) {
    if (auto dir = engine::files::userDataDir()) logPath = engine::files::joinPath(*dir, LOG_FILE_NAME);
  }
  if (!logPath.empty() && !engine::log::openFile(logPath)) engine::log::warning("log file cannot be opened: " + logPath);

  const std::string& root = engine::files::resourceRoot();
  engine::TextureCache::get().setRoot(root);
  engine::FontLibrary::get().setResourceRoot(root);
  if (!engine::files::isDirectory(root)) engine::log::error("resource folder not found: " + root);
}

namespace {

int printCatalogue() {
  state::LevelCatalogue catalogue = state::loadLevelsList(engine::files::resourcePath("Resources/levels"));
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [pack, files] : catalogue) j[pack] = files;
  std::puts(j.dump(2).c_str());
  return 0;
}

int checkAllLevels() {
  std::string root = engine::files::resourcePath("Resources/levels");
  state::LevelCatalogue catalogue = state::loadLevelsList(root);
  int faults = 0, files = 0;
  for (const auto& [pack, names] : catalogue) {
    for (const auto& name : names) {
      std::string rel = pack.empty() ? name : pack + "/" + name;
      ++files;
      game::LevelCheck check = game::checkLevelFile(root + "/" + rel);
      for (const auto& f : check.faults) {
        std::printf("%s: %s\n", rel.c_str(), f.c_str());
        ++faults;
      }
    }
  }
  std::printf("%d level files, %d faults\n", files, faults);
  return faults == 0 && files > 0 ? 0 : 1;
}

// Checks only the files named; each fault is one "FILE:OBJECT: message" line, the form editors
// and build tools read as a place and a message.
int checkLevelFiles(const std::vector<std::string>& files) {
  int faults = 0;
  for (const auto& file : files) {
    game::LevelCheck check = game::checkLevelFile(file);
    for (const auto& f : check.faults) {
      std::printf("%s:%s\n", file.c_str(), f.c_str());
      ++faults;
    }
  }
  std::printf("%zu level files, %d faults\n", files.size(), faults);
  return faults == 0 ? 0 : 1;
}

// A --level or --level-file that names no playable level is a usage error, told before the
// game starts; "" when the choice is fine.
std::string checkStartLevel(const Options& options) {
  if (options.level) {
    state::LevelCatalogue catalogue = state::loadLevelsList(engine::files::resourcePath("Resources/levels"));
    return checkLevelChoice(catalogue, *options.level);
  }
  if (!options.levelFile.empty()) {
    game::LevelCheck check = game::checkLevelFile(options.levelFile);
    if (!check.loads) return options.levelFile + ":" + (check.faults.empty() ? std::string(" does not load") : check.faults.front());
  }
  return {};
}

}  // namespace

int runWithOptions(const Options& given) {
  Options options = given;
  // The script is checked in full before anything starts, so a typo costs no run.
  InputScriptPlayer script;
  if (!options.inputFile.empty()) {
    InputScript parsed = loadInputScript(options.inputFile);
    if (!parsed.ok()) {
      std::fprintf(stderr, "%s%s\n", ERROR_PREFIX, parsed.error.c_str());
      return EXIT_USAGE;
    }
    script = InputScriptPlayer(std::move(parsed.events), std::move(parsed.frameDt));
  }
  // A replay names its level and screen and runs until it has played out.
  std::optional<Replay> replay;
  if (!options.replayFile.empty()) {
    ParsedReplay parsed = loadReplayFile(options.replayFile);
    if (!parsed.replay) {
      std::fprintf(stderr, "%s%s\n", ERROR_PREFIX, parsed.error.c_str());
      return EXIT_USAGE;
    }
    replay = std::move(parsed.replay);
    options.level.reset();
    options.width = static_cast<int>(replay->screen.x);
    options.height = static_cast<int>(replay->screen.y);
    const uint64_t warmups = (replay->restart ? 1 : 0) + (replay->inputStage ? 0 : 1);
    // The first frame loads the save record; the replay starts after it.
    if (!options.frames) options.frames = static_cast<int>(std::min<uint64_t>(1 + warmups + replay->frames, 1u << 30));
  }

  applyEnvironment(options);

  if (options.catalogue) {
    int code = printCatalogue();
    engine::log::closeFile();
    return code;
  }
  if (options.checkLevels) {
    int code = options.checkFiles.empty() ? checkAllLevels() : checkLevelFiles(options.checkFiles);
    engine::log::closeFile();
    return code;
  }
  if (options.saveDump || !options.saveImportFile.empty()) {
    int code = options.saveDump ? saveDump(options) : saveImport(options);
    engine::log::closeFile();
    return code;
  }

  if (!options.sandbox) {
    if (std::string problem = checkStartLevel(options); !problem.empty()) {
      std::fprintf(stderr, "%s%s\n", ERROR_PREFIX, problem.c_str());
      engine::log::closeFile();
      return EXIT_USAGE;
    }
  }
  // A window needs a display; without one the run would go on unseen.
  if (!options.headless) {
    if (std::string missing = missingDisplay(); !missing.empty()) {
      std::fprintf(stderr, "%s%s\n", ERROR_PREFIX, missing.c_str());
      engine::log::closeFile();
      return EXIT_NO_DISPLAY;
    }
  }

  RunResult result;
  {
    engine::SceneTree tree;
    std::unique_ptr<engine::Renderer> renderer;
    if (options.headless) renderer = engine::Renderer::headless(options.width, options.height);
    std::unique_ptr<TraceWriter> trace;
    if (!options.traceFile.empty()) trace = std::make_unique<TraceWriter>(options.traceFile);

    // The scene is built once the renderer exists, so that the start can name its driver: at
    // once headless, when the window opens otherwise.
    auto buildScene = [&](engine::Vec2 screen) {
      // Every node knows the screen from its first frame.
      tree.setScreenSize(screen);
      if (options.sandbox) {
        buildSandbox(tree);
        return;
      }
      engine::Weak<game::Game> weakGame(buildMainScene(tree));
      if (replay) {
        // The save record is read during the first frame; the replay starts at its end.
        engine::callDeferred([&tree, r = *replay] {
          if (Replays* replays = replaysOf(tree)) replays->play(r);
        });
      }
      // Without --level the game opens on its title page.
      if (options.level) {
        LevelChoice choice = *options.level;
        // The save record is read during the first frame; the level starts at its end.
        engine::callDeferred([weakGame, choice] {
          if (auto* gm = weakGame.get()) gm->loadLevel(choice.pack, choice.index);
        });
      } else if (!options.levelFile.empty()) {
        const std::string file = options.levelFile;
        engine::callDeferred([weakGame, file] {
          if (auto* gm = weakGame.get()) gm->playLevelFile(file);
        });
      }
    };
    // The trace lists the sounds of this run only.
    engine::Audio::takeStarted();
    // Headless, sound goes to a recorder that still refuses missing files, as a device would;
    // it is in place before the scene starts, which plays the first sound.
    if (options.headless) {
      engine::Audio::useNull(true);
      state::Global::setRenderDriverName(renderer ? renderer->driverName() : std::string("none"));
      buildScene({double(options.width), double(options.height)});
    }

    const int limit = options.frameLimit();
    RunHooks hooks;
    bool firstPresented = false;
    hooks.windowCreated = [&](SDL_Window* window) {
      // Only a player at a window may have a link opened by the system.
      hud::allowSystemLinks(true);
      int w = options.width, h = options.height;
      SDL_GetWindowSize(window, &w, &h);
      // Making the renderer is most of a start (the graphics driver sets itself up); the scene
      // needs nothing of it, so it is built meanwhile. Nothing else runs on the scene until the
      // join.
      std::exception_ptr failed;
      std::thread builder([&] {
        try {
          buildScene({double(w), double(h)});
        } catch (...) {
          failed = std::current_exception();
        }
      });
      renderer = engine::Renderer::fromWindow(window);
      builder.join();
      if (failed) std::rethrow_exception(failed);
      state::Global::setRenderDriverName(renderer ? renderer->driverName() : std::string("none"));
    };
    // A replay recorded on another screen size is drawn at that size and shown fitted.
    ReplayView replayView;
    auto drawFrame = [&](engine::SceneTree& t) {
      Replays* replays = replaysOf(t);
      if (replays && replays->playing() && t.screenSize() != renderer->outputSize() &&
          replayView.draw(t, t.screenSize(), *renderer))
        return;
      replayView.release();
      // drawScene clears what the frame's opaque ground does not paint.
      renderer->drawScene(t);
    };
    hooks.windowClosing = [&] {
      hud::allowSystemLinks(false);
      replayView.release();
      renderer.reset();
    };
    hooks.draw = [&](engine::SceneTree& t) {
      if (trace) trace->write(t);
      if (!renderer) return;
      // Headless runs draw only the frame a screenshot keeps.
      if (renderer->isHeadless() && (options.screenshotFile.empty() || int(t.frameCount()) < limit)) return;
      drawFrame(t);
      renderer->present();
      if (!firstPresented && !renderer->isHeadless()) {
        firstPresented = true;
        // How long the start took, for the player's log and the first-frame benchmark.
        engine::log::line("first frame presented after " + std::to_string(SDL_GetTicks()) + " ms");
      }
    };
    hooks.stepFrame = [](engine::SceneTree& t, double dt) {
      if (Replays* replays = replaysOf(t))
        replays->stepFrame(t, dt);
      else
        t.frame(dt);
    };
    hooks.interceptInput = [&tree](const engine::InputEvent& e) {
      Replays* replays = replaysOf(tree);
      return replays && replays->interceptInput(e);
    };
    hooks.saveScreenshot = [&](const std::string& path) {
      if (!renderer) return false;
      // A window's back buffer is undefined after present: draw the frame once more.
      if (!renderer->isHeadless()) drawFrame(tree);
      return renderer->screenshot(path);
    };
    result = runLoop(options, tree, hooks, script);
    replayView.release();
    renderer.reset();
  }
  engine::Audio::shutdown();
  engine::log::closeFile();
  SDL_Quit();
  return result.exitCode;
}

int runMain(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ParseResult parsed = parseCommandLine(args);
  if (!parsed.options) {
    std::fprintf(stderr, "%s%s\n", ERROR_PREFIX, parsed.error.c_str());
    return EXIT_USAGE;
  }
  const Options& options = *parsed.options;
  if (options.help) {
    std::fputs(usageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("varnock %s\n", VARNOCK_VERSION);
    return 0;
  }
  return runWithOptions(options);
}

}  // namespace app
