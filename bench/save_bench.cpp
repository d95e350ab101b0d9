// The cost of a save record the size of the full catalogue: sealing and opening it, the time a
// save holds up the frame, and the background write of both files against the least durable
// write of the same bytes to the same two files (the floor, measured here in the same run).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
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
// two files with plain open, write and close, nothing flushed and nothing renamed. Each round runs
// a block of floor writes, then a block of saves through one SaveFilePair (as one run of the game
// writes), then, for comparison, blocks of the previous scheme and of unflushed in-place writes.
// Each block starts with one write that is not timed: the floor truncates the files and the saves
// overwrite them in place, so the first write of a block pays for what the other block left
// behind (blocks allocated, a journal commit), which never happens in a game, where nothing but
// the saves touches the files. Those first writes are reported apart (`switch_*`). The ratio is
// the median over the rounds of each round's mean save over its mean floor write, so a change in
// the machine's load moves both sides.
void BM_BackgroundWriteAgainstFloor(benchmark::State& st) {
  constexpr int BLOCK = 8;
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
  state::SaveFilePair pair;
  auto saveWrite = [&] {
    if (pair.write(paths, bytes) != state::SaveError::None) st.SkipWithError("save write");
  };
  // Before: the temporary file replaced unflushed, the main file replaced with its data and its
  // folder flushed.
  auto previousWrite = [&] {
    state::replaceFile(paths.temp, bytes);
    state::writeFileDurably(paths.main, bytes);
  };
  auto inPlaceUnflushed = [&] {
    for (const std::string* p : {&paths.temp, &paths.main}) {
      int fd = ::open(p->c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) st.SkipWithError("pwrite");
      if (fd >= 0) ::close(fd);
    }
  };
  struct Timed {
    double wall = 0, cpu = 0, firstWall = 0;
  };
  // One untimed-apart first write, then BLOCK timed ones: mean wall and CPU seconds of those.
  auto block = [&](const std::function<void()>& write) {
    Timed t;
    auto f0 = std::chrono::steady_clock::now();
    write();
    t.firstWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - f0).count();
    auto t0 = std::chrono::steady_clock::now();
    double c0 = threadCpuSeconds();
    for (int i = 0; i < BLOCK; ++i) write();
    t.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / BLOCK;
    t.cpu = (threadCpuSeconds() - c0) / BLOCK;
    return t;
  };
  std::vector<double> wall, cpu, floorWall, floorCpu, ratio, cpuRatio, previous, unflushed, switchSave, switchFloor,
      ratioAll;
  for (auto _ : st) {
    Timed f = block(floorWrite);
    Timed w = block(saveWrite);
    floorWall.push_back(f.wall);
    wall.push_back(w.wall);
    floorCpu.push_back(f.cpu);
    cpu.push_back(w.cpu);
    ratio.push_back(w.wall / f.wall);
    cpuRatio.push_back(w.cpu / std::max(f.cpu, 1e-9));
    switchSave.push_back(w.firstWall);
    switchFloor.push_back(f.firstWall);
    ratioAll.push_back((w.wall * BLOCK + w.firstWall) / (f.wall * BLOCK + f.firstWall));
    st.SetIterationTime(w.wall);
    previous.push_back(block(previousWrite).wall);
    unflushed.push_back(block(inPlaceUnflushed).wall);
  }
  st.counters["write_ms"] = median(wall) * 1e3;
  st.counters["floor_ms"] = median(floorWall) * 1e3;
  st.counters["ratio"] = median(ratio);
  st.counters["ratio_with_switch"] = median(ratioAll);
  st.counters["switch_write_ms"] = median(switchSave) * 1e3;
  st.counters["switch_floor_ms"] = median(switchFloor) * 1e3;
  st.counters["write_cpu_ms"] = median(cpu) * 1e3;
  st.counters["floor_cpu_ms"] = median(floorCpu) * 1e3;
  st.counters["cpu_ratio"] = median(cpuRatio);
  st.counters["previous_ms"] = median(previous) * 1e3;
  st.counters["in_place_unflushed_ms"] = median(unflushed) * 1e3;
}
BENCHMARK(BM_BackgroundWriteAgainstFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace

BENCHMARK_MAIN();
