#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "ChildPeakMemory.h"

#include "platform/Files.h"
#include "platform/Log.h"
#include "scenes/LevelSearch.h"

namespace {

// The shipped levels of the release mode, by number.
std::vector<std::filesystem::path> ShippedLevels() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CUBESHIFT_ASSET_DIR) / "Levels(Release)"))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  // Compares numbers, not text, so 10 comes after 9. std::stoi throws on a stem that does not
  // start with a number, so each .json file here needs a numeric name.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return std::stoi(a.stem().string()) < std::stoi(b.stem().string());
  });
  return files;
}

// Every shipped level solved one after another on one core; states counts the distinct boards.
void BM_SolveShippedLevels(benchmark::State& state) {
  const std::vector<std::filesystem::path> files = ShippedLevels();
  int64_t states = 0, pushes = 0, unsolved = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    for (const auto& file : files) {
      const SearchResult result = SearchLevel(engine::ReadFile(file.string()).value_or(""), {}, {});
      states += result.statesSearched;
      pushes += result.pushesPlayed;
      seconds += result.seconds;
      unsolved += result.tokens ? 0 : 1;
    }
    engine::Log::Clear();
  }
  state.counters["levels"] = static_cast<double>(files.size());
  state.counters["unsolved"] = static_cast<double>(unsolved);
  state.counters["states"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kAvgIterations);
  // The rates divide by the time the searches report, not the benchmark's clock, so reading the
  // files does not lower them.
  state.counters["states/s"] = seconds > 0 ? static_cast<double>(states) / seconds : 0.0;
  state.counters["pushes/s"] = seconds > 0 ? static_cast<double>(pushes) / seconds : 0.0;
}
BENCHMARK(BM_SolveShippedLevels)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

namespace {

// Forty gold cubes scattered over a 10^3 stage, each free to slide, and a task that no push can
// meet (the first cube must reach a finishing point, and there is none): the search keeps every
// board it reaches until a limit stops it.
std::string FortyFreeGoldCubes() {
  std::string cubes;
  std::mt19937 random(7);
  std::set<std::tuple<int, int, int>> cells;
  while (cells.size() < 40) cells.emplace(random() % 10, random() % 10, random() % 10);
  for (const auto& [x, y, z] : cells)
    cubes += fmt::format(R"({}{{"PosX": {}, "PosY": {}, "PosZ": {}, "CubeGroupName": "Gold", "cubeType": 0}})",
                         cubes.empty() ? "" : ", ", x, y, z);
  const auto& [x, y, z] = *cells.begin();
  return fmt::format(R"({{"stageSize": 10,
    "cubeGroupList": [{{"isInitItem": true, "groupName": "Gold", "cubeList": [{}]}}],
    "batchFlow": {{"startBatch": {{"batchContentList": [{{"cubeGroupName": "Gold", "cubeInfoList": [
      {{"isHitbox": true, "isEventTriggered": true, "PosX": {}, "PosY": {}, "PosZ": {}}}]}}]}}}}}})",
                     cubes, x, y, z);
}

// The solver with its default limits on a level it cannot win, in a child process: its peak
// resident memory is what the state cap must hold under 1 GB.
void BM_SolveFortyFreeGoldCubesPeakMemory(benchmark::State& state) {
  const std::string level = FortyFreeGoldCubes();
  for (auto _ : state) {
    const std::optional<ChildPeak> peak = RunWithPeakMemory([&] {
      const SearchResult result = SearchLevel(level, {}, {});
      return fmt::format("{} {} {:.3f} {}", result.loaded ? 1 : 0, result.statesSearched, result.seconds,
                         result.statesCapped ? "states" : result.timedOut ? "time" : "done");
    });
    if (!peak) {
      state.SkipWithError("the search ended without a word");
      return;
    }
    std::istringstream words(peak->text);
    int loaded = 0;
    double states = 0.0, seconds = 0.0;
    std::string stoppedBy;
    words >> loaded >> states >> seconds >> stoppedBy;
    if (!loaded) {
      state.SkipWithError("the level did not load");
      return;
    }
    state.counters["peak_rss_MB"] = peak->peakBytes / (1024.0 * 1024.0);
    state.counters["states"] = states;
    state.counters["seconds"] = seconds;
    state.counters["stopped_at_state_cap"] = stoppedBy == "states" ? 1.0 : 0.0;
    state.counters["under_1GB"] = peak->peakBytes < 1024.0 * 1024.0 * 1024.0 ? 1.0 : 0.0;
  }
}
BENCHMARK(BM_SolveFortyFreeGoldCubesPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
