// The cost of sealing and opening a save record the size of the full catalogue: every setting
// change and every finished level seals it once and writes it twice.
#include <benchmark/benchmark.h>

#include "state/save_container.h"

namespace {

// A record shaped like the shipped game's: 43 packs of about 40 levels each.
state::SaveValue fullRecord() {
  state::SaveValue r = {{"init", true}, {"version", 0.1005}, {"controlsMode", "gestures"}, {"ratedGame", -1}};
  state::SaveValue progress = state::SaveValue::object();
  for (int pack = 0; pack < 43; ++pack) {
    state::SaveValue levels = state::SaveValue::object();
    for (int i = 0; i < 40; ++i)
      levels["level" + std::to_string(i) + ".tmj"] = {{"stars", i % 4}, {"score", 100 * i}, {"rewarded", false}};
    progress["CDL LEVELS/PACK " + std::to_string(pack)] = std::move(levels);
  }
  r["levelProgress"] = std::move(progress);
  return r;
}

void BM_SealRecord(benchmark::State& st) {
  const state::SaveValue record = fullRecord();
  const std::string pass = state::buildPassphrase();
  for (auto _ : st) benchmark::DoNotOptimize(state::sealValue(record, pass));
}
BENCHMARK(BM_SealRecord)->Unit(benchmark::kMicrosecond);

void BM_OpenRecord(benchmark::State& st) {
  const std::string pass = state::buildPassphrase();
  const std::string bytes = state::sealValue(fullRecord(), pass).bytes;
  for (auto _ : st) benchmark::DoNotOptimize(state::openValue(bytes, pass));
}
BENCHMARK(BM_OpenRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
