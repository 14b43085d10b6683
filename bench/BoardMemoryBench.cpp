#include <benchmark/benchmark.h>

#include <malloc.h>

#include <vector>

#include "mechanics/PlayBoard.h"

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

}  // namespace
