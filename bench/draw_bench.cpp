// CPU cost of drawing the shipped levels, against small SDL programs measured in the same run.
//
// SoftwareDraw/<pack>/<index>/<W>x<H>: the level plays its committed solution script; from
// frame 60 on, each frame is drawn by the software renderer into a W x H surface, and between
// two game frames the benchmark draws one frame of its own bare SDL program into a surface of the
// same size: clear, then 300 blended 64 x 64 textured quads. Both are timed in thread CPU time,
// so the figures are those of this thread alone. Counters: draw_ms and quads_ms per frame, their
// ratio, and lit (1 when the light pass ran).
//
// OpenGLOffscreenWalls: with SDL's opengl driver on a real window (needs a display), the CPU
// cost of the main thread per drawn and presented frame of a lit level, with and without 50
// walls far off screen; the ratio must stay near 1. Skipped without a display or opengl.
//
// Targets: the heaviest level at 1920x1080 at most 10 ms and 2x the quads; at 1280x720 at most 5 ms.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "app/input_script.h"
#include "engine/renderer.h"
#include "engine/scene_tree.h"
#include "game/game.h"
#include "game/level.h"
#include "game_harness.h"
#include "state/level_catalogue.h"
#include "world/wall.h"

namespace {

constexpr int QUADS = 300;
constexpr int QUAD_SIZE = 64;
// Frames played before drawing starts (the level's popup is closed by then) and frames drawn.
constexpr int FIRST_DRAWN_FRAME = 60;
constexpr int DRAWN_FRAMES = 600;
// The scripts click in a 1280 x 720 window: the level starts at that size.
constexpr engine::Vec2 SCRIPT_SCREEN{1280, 720};
constexpr int OFFSCREEN_WALLS = 50;
constexpr int GL_FRAMES = 200;

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The bare SDL program: its own software renderer on its own surface.
class QuadProgram {
 public:
  QuadProgram(int w, int h) : w_(w), h_(h) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, QUAD_SIZE, QUAD_SIZE, 32, SDL_PIXELFORMAT_ARGB8888);
    // Half-transparent, so every pixel of every quad blends.
    SDL_FillRect(pic, nullptr, 0x80c08040u);
    texture_ = SDL_CreateTextureFromSurface(renderer_, pic);
    SDL_FreeSurface(pic);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  }
  ~QuadProgram() {
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  void frame() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (int i = 0; i < QUADS; ++i) {
      SDL_Rect d{(i * 97 + frame_) % (w_ - QUAD_SIZE), (i * 61) % (h_ - QUAD_SIZE), QUAD_SIZE, QUAD_SIZE};
      SDL_RenderCopy(renderer_, texture_, nullptr, &d);
    }
    ++frame_;
  }

 private:
  int w_, h_, frame_ = 0;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
};

std::string solutionFile(const std::string& pack, int index) {
  return std::string(VARNOCK_BENCH_SOLUTIONS_DIR) + "/" + pack + "/level" + std::to_string(index) + ".jsonl";
}

void softwareDraw(benchmark::State& state, std::string pack, int index, int w, int h) {
  engine::log::setQuiet(true);
  const app::InputScript script = app::loadInputScript(solutionFile(pack, index));
  if (!script.ok()) {
    state.SkipWithError(("no solution script: " + script.error).c_str());
    return;
  }
  app::InputScriptPlayer player(script.events);
  testing_support::GameHarness harness(testing_support::shippedResources(), SCRIPT_SCREEN);
  harness.game().loadLevel(pack, index);
  auto renderer = engine::Renderer::headless(w, h);
  QuadProgram quads(w, h);
  auto step = [&] {
    for (const auto& e : player.eventsFor(harness.tree().frameCount())) harness.push(e);
    harness.step();
  };
  while (harness.tree().frameCount() < FIRST_DRAWN_FRAME) step();
  double drawMs = 0, quadMs = 0;
  int frames = 0;
  bool lit = false;
  for (auto _ : state) {
    step();
    double t0 = threadMs();
    renderer->drawScene(harness.tree());
    double t1 = threadMs();
    quads.frame();
    double t2 = threadMs();
    drawMs += t1 - t0;
    quadMs += t2 - t1;
    lit = lit || renderer->stats().lightPass;
    ++frames;
  }
  state.counters["draw_ms"] = drawMs / frames;
  state.counters["quads_ms"] = quadMs / frames;
  state.counters["ratio"] = drawMs / quadMs;
  state.counters["lit"] = lit ? 1 : 0;
}

void openglOffscreenWalls(benchmark::State& state) {
  engine::log::setQuiet(true);
  if (!SDL_getenv("DISPLAY") || SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display");
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  SDL_Window* window = SDL_CreateWindow("draw_bench", 0, 0, 1280, 720, SDL_WINDOW_OPENGL);
  {
    testing_support::GameHarness harness(testing_support::shippedResources(), SCRIPT_SCREEN);
    harness.game().loadLevel("HARD CAMPAIGN DIFFICULTY", 1);
    harness.step(FIRST_DRAWN_FRAME);
    auto renderer = engine::Renderer::fromWindow(window);
    if (!renderer || renderer->driverName() != "opengl") {
      state.SkipWithError("no opengl renderer");
    } else {
      engine::Node* level = harness.game().currentLevel.get();
      auto blockMs = [&] {
        double t0 = threadMs();
        for (int i = 0; i < GL_FRAMES; ++i) {
          renderer->drawScene(harness.tree());
          renderer->present();
        }
        return (threadMs() - t0) / GL_FRAMES;
      };
      auto addWalls = [&] {
        auto* group = level->make<engine::Node2D>("offscreen");
        for (int i = 0; i < OFFSCREEN_WALLS; ++i) {
          auto* wall = group->make<world::Wall>("wall" + std::to_string(i));
          const double x = 100000.0 + i * 400.0;
          wall->points = {{x, 0}, {x + 300, 0}, {x + 300, 300}, {x, 300}};
        }
        harness.step();
        return group;
      };
      double without = 0, with = 0;
      for (auto _ : state) {
        without += blockMs();
        engine::Node* group = addWalls();
        with += blockMs();
        group->leaveTreeAndFree();
        harness.step();
      }
      state.counters["main_ms"] = without / state.iterations();
      state.counters["with_walls_ms"] = with / state.iterations();
      state.counters["ratio"] = with / without;
    }
  }
  SDL_DestroyWindow(window);
}

void registerAll() {
  const auto catalogue = state::loadLevelsList(std::filesystem::path(testing_support::shippedResources()) /
                                               "Resources" / "levels");
  for (auto [w, h] : {std::pair{1920, 1080}, std::pair{1280, 720}})
    for (const auto& [pack, files] : catalogue)
      for (size_t i = 0; i < files.size(); ++i) {
        const std::string name = "SoftwareDraw/" + pack + "/" + std::to_string(i) + "/" + std::to_string(w) + "x" +
                                 std::to_string(h);
        benchmark::RegisterBenchmark(name.c_str(), softwareDraw, pack, int(i), w, h)
            ->Iterations(DRAWN_FRAMES)
            ->Unit(benchmark::kMillisecond);
      }
  benchmark::RegisterBenchmark("OpenGLOffscreenWalls", openglOffscreenWalls)->Iterations(3)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
