// A level file as --check-levels and the loader read it: parsed, checked against the level
// contract, built into nodes, and the built level put into a scene tree and stepped, so that
// every number that reaches the physics engine is the one a hostile file can set.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/audio.h"
#include "engine/scene_tree.h"
#include "fuzz_support.h"
#include "game/level.h"
#include "game/level_contract.h"
#include "game/level_loader.h"
#include "game/tiled_map.h"

namespace {
// Frames the built level runs: enough for every body to take a step and a contact.
constexpr int FRAMES = 3;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_support::quietLog();
  engine::Audio::useNull();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  game::TiledMapResult parsed = game::parseTiledMap(text);
  (void)game::checkLevel(parsed);
  if (!parsed.ok) return 0;
  const std::string file = (fuzz_support::scratch() / "level0.tmj").string();
  game::LoadedLevel loaded = game::buildLevel(parsed.map, file);
  if (!loaded.level) return 0;
  engine::SceneTree tree;
  tree.root()->addChild(std::move(loaded.level));
  for (int i = 0; i < FRAMES; ++i) tree.frame(1.0 / 60.0);
  return 0;
}
