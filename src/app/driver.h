// The command-line driver: parses the flags and runs the game in a window or headless.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"

namespace app {

// Name of the log file in the user-data folder of a window run.
constexpr const char* LOG_FILE_NAME = "varnock.log";

// The whole program; returns the process exit code (2 for a usage error).
int runMain(int argc, char** argv);

// Points the engine at the options' folders and log: resource root (a missing folder is
// logged, the run goes on), user-data folder, and the log file (--log, else varnock.log in
// the user-data folder for a window run).
void applyEnvironment(const Options& options);

// Everything after parsing: the chosen mode and the run. Returns the exit code.
int runWithOptions(const Options& options);

}  // namespace app
