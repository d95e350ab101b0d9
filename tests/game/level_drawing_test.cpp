// Drawing a shipped level keeps pictures between frames (scenery per zoom step, light pictures,
// cards). After a reset, a restart or a new level, a renderer that kept them draws exactly what
// a fresh renderer draws.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/renderer.h"
#include "game_harness.h"
#include "hud/gui.h"
#include "vehicle/truck.h"

namespace {

constexpr int W = 480, H = 270;

std::vector<uint32_t> frame(engine::Renderer& r, engine::SceneTree& tree) {
  r.drawScene(tree);
  std::vector<uint32_t> out(size_t(W) * H);
  SDL_RenderReadPixels(r.sdl(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), W * 4);
  return out;
}

// Cards become pictures from their second frame on, a few a frame: draws until no more come.
std::vector<uint32_t> settledFrame(engine::Renderer& r, engine::SceneTree& tree) {
  std::vector<uint32_t> out = frame(r, tree);
  for (int i = 0; i < 30; ++i) {
    const size_t before = r.canvas().shapeCache().size();
    out = frame(r, tree);
    if (r.canvas().shapeCache().size() == before && i > 0) break;
  }
  return out;
}

size_t differingPixels(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

TEST(LevelDrawing, KeptPicturesMatchAFreshRendererAfterResetsAndNewLevels) {
  testing_support::GameHarness h;
  auto kept = engine::Renderer::headless(W, H);
  h.game().loadLevel("HARD CAMPAIGN DIFFICULTY", 1);
  h.step(5);
  // The lit level, driving, so the truck's lights and the camera move.
  h.gui().currentTruck()->_up = true;
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"the level's start", [&] { h.step(30); }},
      {"a reset", [&] { h.game().resetLevel(); h.step(3); }},
      {"a restart", [&] { h.game().restartLevel(); h.step(3); }},
      // Another lit level: the first campaign's dark coin slalom.
      {"another level", [&] { h.game().loadLevel("CRAZY LEVELS", 17); h.step(5); }},
  };
  for (const auto& [what, step] : steps) {
    step();
    const std::vector<uint32_t> warm = settledFrame(*kept, h.tree());
    auto fresh = engine::Renderer::headless(W, H);
    EXPECT_EQ(differingPixels(warm, settledFrame(*fresh, h.tree())), 0u) << "after " << what;
    EXPECT_TRUE(kept->stats().lightPass) << what;
  }
}

}  // namespace
