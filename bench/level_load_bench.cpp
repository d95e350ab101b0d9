// Time to turn the largest shipped level into a node tree and to add it to a scene (which
// makes every body, fixture and shape), since a level loads at every level change.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/log.h"
#include "engine/scene_tree.h"
#include "game/level.h"
#include "game/level_loader.h"
#include "state/level_catalogue.h"

namespace {

// The shipped level file with the most bytes: the most objects to build.
std::string largestLevel() {
  const std::filesystem::path root = std::filesystem::path(VARNOCK_DEFAULT_RESOURCES) / "Resources" / "levels";
  std::string best;
  std::uintmax_t bestSize = 0;
  for (const auto& [pack, files] : state::loadLevelsList(root))
    for (const auto& file : files) {
      const auto path = root / pack / file;
      std::error_code ec;
      const auto size = std::filesystem::file_size(path, ec);
      if (!ec && size > bestSize) {
        bestSize = size;
        best = path.string();
      }
    }
  return best;
}

void BM_LoadLevelFile(benchmark::State& state) {
  const std::string file = largestLevel();
  for (auto _ : state) {
    game::LoadedLevel loaded = game::loadLevelFile(file);
    benchmark::DoNotOptimize(loaded.level.get());
  }
}
BENCHMARK(BM_LoadLevelFile)->Unit(benchmark::kMillisecond);

// Building the tree and letting every scenery node start in a scene (no rig: the level's own
// start needs the game around it, so the built nodes are added under a plain node).
void BM_BuildAndStartScenery(benchmark::State& state) {
  const std::string file = largestLevel();
  engine::log::setQuiet(true);
  for (auto _ : state) {
    engine::SceneTree tree;
    game::LoadedLevel loaded = game::loadLevelFile(file);
    auto* holder = tree.root()->make<engine::Node2D>("holder");
    while (loaded.level && loaded.level->childCount() > 0)
      holder->addChild(loaded.level->removeChild(loaded.level->child(0)));
    tree.frame(1.0 / 60.0);
  }
  engine::log::setQuiet(false);
}
BENCHMARK(BM_BuildAndStartScenery)->Unit(benchmark::kMillisecond);

// Many unnamed siblings of one class, as a level with thousands of props gives: every new child
// takes a unique name. The time per child must stay flat as the count grows (it grew with the
// count when each name was checked against every sibling).
void BM_NameUnnamedSiblings(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    engine::Node parent("props");
    for (int i = 0; i < count; ++i) parent.make<engine::Node>("prop");
    benchmark::DoNotOptimize(parent.childCount());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NameUnnamedSiblings)->Arg(500)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
