// The command-line driver: parses the flags and runs the game in a window or headless.
#pragma once

#include <string>
#include <vector>

namespace app {

// The whole program; returns the process exit code.
int runMain(int argc, char** argv);

}  // namespace app
