#include "app/driver.h"

#include <SDL.h>

#include <cstdio>

#include "app/input_script.h"
#include "app/run_loop.h"
#include "app/save_commands.h"
#include "engine/audio.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene_tree.h"

namespace app {
namespace {
// Prefix of every line the driver prints about a usage error.
constexpr const char* ERROR_PREFIX = "varnock: ";
}  // namespace

void applyEnvironment(const Options& options) {
  if (!options.resourcesDir.empty()) engine::files::setResourceRoot(options.resourcesDir);
  engine::files::setUserDataDir(options.dataDir);

  std::string logPath = options.logFile;
  if (logPath.empty() && !options.headless) {
    if (auto dir = engine::files::userDataDir()) logPath = engine::files::joinPath(*dir, LOG_FILE_NAME);
  }
  if (!logPath.empty() && !engine::log::openFile(logPath)) engine::log::line("log file cannot be opened: " + logPath);

  const std::string& root = engine::files::resourceRoot();
  if (!engine::files::isDirectory(root)) engine::log::line("resource folder not found: " + root);
}

int runWithOptions(const Options& options) {
  // The script is checked in full before anything starts, so a typo costs no run.
  InputScriptPlayer script;
  if (!options.inputFile.empty()) {
    InputScript parsed = loadInputScript(options.inputFile);
    if (!parsed.ok()) {
      std::fprintf(stderr, "%s%s\n", ERROR_PREFIX, parsed.error.c_str());
      return EXIT_USAGE;
    }
    script = InputScriptPlayer(std::move(parsed.events));
  }

  applyEnvironment(options);

  if (options.saveDump || !options.saveImportFile.empty()) {
    int code = options.saveDump ? saveDump(options) : saveImport(options);
    engine::log::closeFile();
    return code;
  }
  // The one-shot modes are parsed already; the game layer wires them here.
  if (options.catalogue || options.checkLevels) {
    engine::log::line("--catalogue and --check-levels are not available yet");
    engine::log::closeFile();
    return 1;
  }

  // The game scene is built on this tree, and its renderer fills the hooks.
  RunResult result;
  {
    engine::SceneTree tree;
    RunHooks hooks;
    result = runLoop(options, tree, hooks, script);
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
