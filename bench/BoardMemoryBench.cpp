#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>

#include <string>
#include <vector>

#include "ChildPeakMemory.h"
#include "mechanics/PlayBoard.h"
#include "scenes/UndoHistory.h"

namespace {

size_t HeapInUse() { return mallinfo2().uordblks; }

// A full 10^3 stage, every kind in turn but portals (which need twins) and laser traps (which
// would break cubes at once).
std::vector<Placed> FullStage() {
  std::vector<Placed> cubes;
  for (int i = 0; i < 1000; ++i) {
    auto kind = static_cast<CubeType>(i % 17);
    if (kind == CubeType::Portal || kind == CubeType::LaserTrap) kind = CubeType::Gold;
    cubes.push_back({kind, {i / 100, i / 10 % 10, i % 10}, "g" + std::to_string(i % 10)});
  }
  return cubes;
}

// The heap a loaded board holds per cube, once it has been built, started and has run a frame.
void BM_BoardMemoryPerCube(benchmark::State& state) {
  const std::vector<Placed> cubes = FullStage();
  for (auto _ : state) {
    const size_t before = HeapInUse();
    PlayBoard b(10, cubes);
    if (!b.loaded) {
      state.SkipWithError("the level did not load");
      return;
    }
    b.world.Frame();
    state.counters["bytes_per_cube"] = static_cast<double>(HeapInUse() - before) / static_cast<double>(cubes.size());
    engine::Log::Clear();
  }
}
BENCHMARK(BM_BoardMemoryPerCube)->Iterations(3)->Unit(benchmark::kMillisecond);

// 10,000 counted pushes on the full stage (the gold cube in the corner pushed into the wall, which
// counts a step), each keeping a board for undo, in a child process: its peak resident memory is
// what the history's cap must hold under 400 MB.
void BM_UndoHistoryPeakMemory(benchmark::State& state) {
  const std::vector<Placed> cubes = FullStage();
  for (auto _ : state) {
    const std::optional<ChildPeak> peak = RunWithPeakMemory([&] {
      PlayBoard b(10, cubes);
      const auto* undo = b.board.player->GetComponent<UndoHistory>();
      if (!b.loaded || !undo) return std::string("0 0 0");
      b.Pick({0, 0, 0});
      for (int i = 0; i < 10000; ++i) {
        b.Push({-1, 0, 0});
        b.RunUntilSettled();
      }
      return "1 " + std::to_string(PlayState::instance->stepCount) + " " + std::to_string(undo->Depth());
    });
    int loaded = 0, steps = 0, depth = 0;
    if (peak) std::sscanf(peak->text.c_str(), "%d %d %d", &loaded, &steps, &depth);
    if (!loaded) {
      state.SkipWithError("the level did not load");
      return;
    }
    state.counters["peak_rss_MB"] = peak->peakBytes / (1024.0 * 1024.0);
    state.counters["pushes_counted"] = steps;
    state.counters["undo_depth"] = depth;
    state.counters["under_400MB"] = peak->peakBytes < 400.0 * 1024.0 * 1024.0 ? 1.0 : 0.0;
  }
}
BENCHMARK(BM_UndoHistoryPeakMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
