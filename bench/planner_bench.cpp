// The motion planner's time to solve every shipped level: reading the level's obstacles and the
// rig, then the search into the bay (tools/planner). One benchmark per level, then the median
// and the worst over all of them. Run: build/bench/planner_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"
#include "level_problem.h"
#include "level_run.h"
#include "state/level_catalogue.h"

namespace {

// Frames run before planning: the rig is complete (its trailer axle joint made) by then.
constexpr int SETTLE_FRAMES = 5;

// One row for each planLevel call that gets as far as a search. The rows outlive the benchmark
// function because main reads them for the summary once the library has finished.
struct Timing {
  std::string level;
  double seconds = 0.0;
  bool solved = false;
};
std::vector<Timing> timings;

void planLevel(benchmark::State& state, const std::string& pack, int index) {
  testing_support::LevelRun run(pack, index);
  for (int i = 0; i < SETTLE_FRAMES; ++i) run.step();
  // Both pointers are looked up only after the settling frames, and a level lacking either is
  // skipped without a row, so it stays out of the summary's level count.
  vehicle::Truck* truck = run.truck();
  world::Parking* bay = run.bay();
  if (!truck || !bay) {
    state.SkipWithError("no truck or no bay");
    return;
  }
  planner::SearchResult result;
  double took = 0.0;
  // The obstacle map and the search are rebuilt in each pass, while the level itself is loaded and
  // settled outside the clock. The measured span has to be handed over with SetIterationTime
  // because the benchmark is registered with manual time.
  for (auto _ : state) {
    const auto began = std::chrono::steady_clock::now();
    const planner::Problem problem = planner::problemOf(*truck, *bay);
    result = planner::search(problem.model, problem.map, problem.start, problem.bay);
    took = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.SetIterationTime(took);
  }
  state.counters["nodes"] = static_cast<double>(result.expanded);
  state.counters["solved"] = result.ok ? 1.0 : 0.0;
  // The row is stored before the failure is reported, so an unsolved level still counts in the
  // median and the worst with the time its search took to give up.
  timings.push_back({pack + "/level" + std::to_string(index), took, result.ok});
  if (!result.ok) state.SkipWithError(result.message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // The final 0 keeps a value already set in the environment. These calls come before any level
  // run, since SDL reads the variables when its subsystems start.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::log::setQuiet(true);
  const state::LevelCatalogue catalogue =
      state::loadLevelsList(std::string(VARNOCK_DEFAULT_RESOURCES) + "/Resources/levels");
  for (const auto& [pack, files] : catalogue)
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string name = "BM_Plan/" + pack + "/level" + std::to_string(i);
      // The fixed single iteration keeps the library from calling planLevel again with larger
      // counts to fill its minimum time, which would add extra rows for the level.
      benchmark::RegisterBenchmark(name.c_str(), planLevel, pack, static_cast<int>(i))
          ->Iterations(1)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A filter or a listing option can leave no rows; the median's index and the worst iterator
  // below need at least one.
  if (timings.empty()) return 0;
  std::vector<double> t;
  int solved = 0;
  for (const Timing& x : timings) {
    t.push_back(x.seconds);
    solved += x.solved ? 1 : 0;
  }
  std::sort(t.begin(), t.end());
  // An even count averages the two middle times: 1, 2, 3 and 10 s give 2.5 s, while 1, 2 and 10 s
  // give 2 s.
  const double median = t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2.0;
  // The search runs over the rows, not the sorted times, because the level's name is needed too.
  const auto worst = std::max_element(timings.begin(), timings.end(),
                                      [](const Timing& a, const Timing& b) { return a.seconds < b.seconds; });
  std::printf("planner: %d of %zu levels solved; median %.2f s, worst %.2f s (%s)\n", solved, timings.size(), median,
              worst->seconds, worst->level.c_str());
  return 0;
}
