/*
 * Measures the level solver on real level files. The .json files directly inside the release
 * folder are read one by one and passed to SearchLevel with default limits and options. The counts
 * and search time of each result are summed, and the sums become counters after the loop.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Log.h"
#include "scenes/BoardSearch.h"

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
