// Time to the first frame on screen: the game's window start against a minimal SDL program (this
// same binary run with --minimal) that opens a window of the same size, makes a renderer the way
// the game does and presents once. Both run as child processes, in turn; each is timed from its
// start to the moment its "first frame presented" line arrives on the pipe of its stderr.
// Needs a display (DISPLAY or another SDL video driver). Run with --help.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr const char* USAGE = R"(usage: first_frame_bench [--runs N] [--game PATH] [--size WxH] [--level PACK INDEX]

Starts the game (default: the varnock of this build) and the minimal SDL program in turn, N times
each (default 9) after one warm-up of each, and prints the median time from start to first
present of each and the median of the per-pair ratios game / minimal. The game runs on a data
folder of its own that already holds a save (made by the warm-up), with audio as the environment
chooses (SDL_AUDIODRIVER), at --size (default 1280x720).
)";

// The line both programs print once their first frame is on screen.
constexpr const char* MARKER = "first frame presented";
// A start that takes longer than this is reported as a failure.
constexpr int TIMEOUT_MS = 30000;

int minimalProgram(int width, int height) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("first frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                        SDL_WINDOW_RESIZABLE);
  if (!window) return 1;
  // The game's own choice of renderer, so that both pay for the same driver.
  SDL_Renderer* r =
      SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
  if (!r) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) return 1;
  SDL_SetRenderDrawColor(r, 20, 24, 30, 255);
  SDL_RenderClear(r);
  SDL_RenderPresent(r);
  std::fprintf(stderr, "%s\n", MARKER);
  std::fflush(stderr);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// Seconds from the start of the command to its marker line; negative when it never came.
double timeToMarker(const std::vector<std::string>& args) {
  int fds[2];
  if (::pipe(fds) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (rc != 0) {
    ::close(fds[0]);
    return -1;
  }
  std::string seen;
  double seconds = -1;
  char buf[4096];
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, TIMEOUT_MS) <= 0) break;
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    seen.append(buf, static_cast<size_t>(n));
    if (seen.find(MARKER) != std::string::npos) {
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      break;
    }
  }
  // Drain the rest so the child never blocks on a full pipe, then reap it.
  while (::read(fds[0], buf, sizeof buf) > 0) {
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (seconds < 0) std::fprintf(stderr, "first_frame_bench: no first frame from %s\n", args[0].c_str());
  return seconds;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 9;
  std::string game = VARNOCK_BINARY;
  std::string size = "1280x720";
  std::vector<std::string> level;
  bool minimal = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help") {
      std::fputs(USAGE, stdout);
      return 0;
    } else if (a == "--minimal") {
      minimal = true;
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--game" && i + 1 < argc) {
      game = argv[++i];
    } else if (a == "--size" && i + 1 < argc) {
      size = argv[++i];
    } else if (a == "--level" && i + 2 < argc) {
      level = {"--level", argv[i + 1], argv[i + 2]};
      i += 2;
    } else {
      std::fprintf(stderr, "first_frame_bench: unknown option %s (see --help)\n", a.c_str());
      return 2;
    }
  }
  int width = 1280, height = 720;
  if (std::sscanf(size.c_str(), "%dx%d", &width, &height) != 2) {
    std::fputs("first_frame_bench: --size needs WxH\n", stderr);
    return 2;
  }
  if (minimal) return minimalProgram(width, height);

  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("varnock-first-frame-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::vector<std::string> gameArgs = {game, "--frames", "3", "--size", size, "--data-dir", dir.string()};
  gameArgs.insert(gameArgs.end(), level.begin(), level.end());
  const std::vector<std::string> minimalArgs = {fs::canonical("/proc/self/exe").string(), "--minimal", "--size", size};

  // Warm-up: the game makes its save and the caches fill.
  if (timeToMarker(gameArgs) < 0 || timeToMarker(minimalArgs) < 0) {
    fs::remove_all(dir);
    return 1;
  }
  std::vector<double> gameTimes, minimalTimes, ratios;
  for (int i = 0; i < runs; ++i) {
    double g = timeToMarker(gameArgs);
    double m = timeToMarker(minimalArgs);
    if (g < 0 || m < 0) {
      fs::remove_all(dir);
      return 1;
    }
    gameTimes.push_back(g);
    minimalTimes.push_back(m);
    ratios.push_back(g / m);
  }
  fs::remove_all(dir);
  std::printf("first frame, %d runs of each at %s: game %.1f ms, minimal SDL program %.1f ms (medians), "
              "ratio %.2f (median of pairs; min %.2f, max %.2f)\n",
              runs, size.c_str(), median(gameTimes) * 1000, median(minimalTimes) * 1000, median(ratios),
              *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
  return 0;
}
