// Cost of drawing a headless 1280 x 720 scene of sprites, with and without the light pass.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include "engine/canvas_modulate.h"
#include "engine/light2d.h"
#include "engine/light_occluder2d.h"
#include "engine/renderer.h"
#include "engine/scene_tree.h"
#include "engine/sprite.h"
#include "engine/texture_cache.h"

using namespace engine;

namespace {
constexpr int SPRITES = 300;

// arg 0: no colour filter; 1: a filter without lights; 2: a filter with 3 shadowed lights.
void BM_DrawScene(benchmark::State& state) {
  // The whole scene is built once, outside the timed loop.
  SceneTree tree;
  auto renderer = Renderer::headless(1280, 720);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xff8080ffu);
  TextureRef tex = TextureCache::fromSurface(s);
  for (int i = 0; i < SPRITES; ++i) {
    auto* sp = tree.root()->make<Sprite>("s", tex);
    // The steps wrap at the screen edges, which scatters the sprites the same way in every run:
    // sprite 35 lands at x 1295 % 1280 = 15, y 1855 % 720 = 415.
    sp->position = {double((i * 37) % 1280), double((i * 53) % 720)};
    sp->rotation = i * 0.1;
  }
  // The cases build on each other: argument 2 passes this test as well, so its lights come on top
  // of the filter.
  if (state.range(0) >= 1) tree.root()->make<CanvasModulate>("ambient", Color{0.2f, 0.2f, 0.3f});
  if (state.range(0) >= 2) {
    for (int i = 0; i < 3; ++i) {
      auto* l = tree.root()->make<Light2D>("light");
      // Lights stand at x 300, 600 and 900 on the middle row; the occluders below start at x 100
      // to 1090 and span y 200 to 280.
      l->position = {300.0 + i * 300, 360};
      l->textureScale = 3;
      l->shadowEnabled = true;
    }
    for (int i = 0; i < 10; ++i) {
      auto* o = tree.root()->make<LightOccluder2D>("wall");
      o->position = {100.0 + i * 110, 200};
      o->polygon = {{0, 0}, {20, 0}, {20, 80}, {0, 80}};
    }
  }
  // Only drawing is timed: the tree is never advanced, so each pass draws an unchanged scene.
  for (auto _ : state) renderer->drawScene(tree);
}
BENCHMARK(BM_DrawScene)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
