// The command-line options and their parser. The parser is a pure function: it reads the
// arguments and returns options or one error line, so tests can feed it argument vectors.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/log.h"

namespace app {

// Exit code of a usage error.
constexpr int EXIT_USAGE = 2;

// A level to start in (--level PACK INDEX).
struct LevelChoice {
  std::string pack;  // pack path under the level root, "/" between names
  int index = 0;     // level index within the pack, 0 or more

  bool operator==(const LevelChoice&) const = default;
};

struct Options {
  // Window or headless screen size in pixels when no --size is given.
  static constexpr int DEFAULT_WIDTH = 1280;
  static constexpr int DEFAULT_HEIGHT = 720;
  // Frame rate when no --fps is given.
  static constexpr double DEFAULT_FPS = 60.0;
  // Largest accepted --size side, and the --fps range: below 1 frame a second one frame would
  // hold so many physics ticks that the run never ends.
  static constexpr int MAX_SIDE = 16384;
  static constexpr double MIN_FPS = 1.0;
  static constexpr double MAX_FPS = 1000.0;

  // Print the usage or the version and exit.
  bool help = false;
  bool version = false;
  // No window, no sound, fixed frame length 1/fps.
  bool headless = false;
  // How many frames to run; absent means until quit in a window and 1 frame headless.
  std::optional<int> frames;
  // Frames per second: the headless frame length is 1/fps; a window run is capped at it.
  double fps = DEFAULT_FPS;
  // --size, in pixels.
  int width = DEFAULT_WIDTH;
  int height = DEFAULT_HEIGHT;
  // True when --size was given: it wins over the window size kept from the last run.
  bool sizeGiven = false;
  // Paths from --input, --screenshot, --resources, --data-dir and --log; empty when not given.
  std::string inputFile;
  std::string screenshotFile;
  std::string resourcesDir;
  std::string dataDir;
  std::string logFile;

  // --level, --trace, --catalogue, --save-dump, --save-import, --check-levels: parsed here,
  // acted on by the game layer.
  std::optional<LevelChoice> level;
  std::string traceFile;
  // --replay: a recorded run to play (it names its own level and screen).
  std::string replayFile;
  bool catalogue = false;
  bool saveDump = false;
  std::string saveImportFile;
  bool checkLevels = false;
  // The files --check-levels names; empty checks every level of the catalogue.
  std::vector<std::string> checkFiles;
  // --level-file: a level file played from outside the catalogue.
  std::string levelFile;
  // --log-level: the least level of the lines stderr shows.
  engine::log::Level logLevel = engine::log::Level::Info;
  // The engine sandbox instead of the game.
  bool sandbox = false;

  // Frames the run lasts: --frames, else 1 when headless, else 0 for "until quit".
  int frameLimit() const { return frames ? *frames : (headless ? 1 : 0); }
};

// Either options or an error message (without the "varnock: " prefix).
struct ParseResult {
  std::optional<Options> options;
  std::string error;
};

// Parses the arguments after the program name. Flags take their value as the next argument
// or after "=" ("--frames=10"); a repeated flag keeps its last value. --check-levels takes every
// following argument that is not an option as a file to check.
ParseResult parseCommandLine(const std::vector<std::string>& args);

// The --help text.
std::string usageText();

}  // namespace app
