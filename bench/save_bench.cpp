// The cost of a save record the size of the full catalogue: sealing and opening it, the time a
// save holds up the frame, and the background write of both files against the least durable
// write of the same bytes to the same two files (the floor, measured here in the same run).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "state/global.h"
#include "state/save_container.h"
#include "state/save_files.h"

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

// A data folder of its own beside the system's temporary files, removed afterwards.
struct BenchFolder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("varnock-save-bench-" + std::to_string(::getpid()));
  BenchFolder() { std::filesystem::create_directories(path); }
  ~BenchFolder() { std::filesystem::remove_all(path); }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double threadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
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

// What a save costs the frame: Global::save as every setting change calls it (cloud copy, seal,
// hand-over), while the writer thread writes the earlier ones.
void BM_SaveFrameBlock(benchmark::State& st) {
  BenchFolder folder;
  engine::log::setQuiet(true);
  engine::files::setUserDataDir(folder.path.string());
  {
    state::Global g;
    g.savegame.replaceRecord(fullRecord());
    double longest = 0;
    int n = 0;
    std::vector<double> samples;
    for (auto _ : st) {
      g.savegame.set_save_var("ratedGame", n++ % 5, false);
      auto start = std::chrono::steady_clock::now();
      g.save();
      double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      longest = std::max(longest, s);
      samples.push_back(s);
      st.SetIterationTime(s);
    }
    st.counters["median_ms"] = median(samples) * 1e3;
    st.counters["longest_ms"] = longest * 1e3;
  }
  engine::files::setUserDataDir("");
}
BENCHMARK(BM_SaveFrameBlock)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

// The writer thread's work for one save against the floor: the same bytes written over the same
// two files with plain open, write and close, nothing flushed and nothing renamed. The two run in
// turn, and the ratio is the median of the per-pair ratios, so a change in the machine's load
// moves both sides.
void BM_BackgroundWriteAgainstFloor(benchmark::State& st) {
  BenchFolder folder;
  const state::SavePaths paths = state::savePathsIn(folder.path.string());
  const std::string bytes = state::sealValue(fullRecord(), state::buildPassphrase()).bytes;
  auto floorWrite = [&] {
    for (const std::string* p : {&paths.temp, &paths.main}) {
      int fd = ::open(p->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) st.SkipWithError("floor write");
      if (fd >= 0) ::close(fd);
    }
  };
  std::vector<double> wall, cpu, floorWall, floorCpu, ratio, cpuRatio, both;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    double c0 = threadCpuSeconds();
    floorWrite();
    auto t1 = std::chrono::steady_clock::now();
    double c1 = threadCpuSeconds();
    if (state::writeSealedRecord(paths, bytes) != state::SaveError::None) st.SkipWithError("save write");
    auto t2 = std::chrono::steady_clock::now();
    double c2 = threadCpuSeconds();
    double f = std::chrono::duration<double>(t1 - t0).count(), w = std::chrono::duration<double>(t2 - t1).count();
    floorWall.push_back(f);
    wall.push_back(w);
    floorCpu.push_back(c1 - c0);
    cpu.push_back(c2 - c1);
    ratio.push_back(w / f);
    cpuRatio.push_back((c2 - c1) / std::max(c1 - c0, 1e-9));
    st.SetIterationTime(w);
    // For comparison: both files flushed and their folder flushed, as every save did before.
    auto t3 = std::chrono::steady_clock::now();
    state::writeFileDurably(paths.temp, bytes);
    state::writeFileDurably(paths.main, bytes);
    both.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t3).count());
  }
  st.counters["both_flushed_ms"] = median(both) * 1e3;
  st.counters["write_ms"] = median(wall) * 1e3;
  st.counters["floor_ms"] = median(floorWall) * 1e3;
  st.counters["ratio"] = median(ratio);
  st.counters["write_cpu_ms"] = median(cpu) * 1e3;
  st.counters["floor_cpu_ms"] = median(floorCpu) * 1e3;
  st.counters["cpu_ratio"] = median(cpuRatio);
}
BENCHMARK(BM_BackgroundWriteAgainstFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(60);

}  // namespace

BENCHMARK_MAIN();
