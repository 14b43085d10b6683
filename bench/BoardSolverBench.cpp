#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/LevelReader.h"
#include "mechanics/InputPlayer.h"
#include "mechanics/BoardSolver.h"
#include "scenes/ScriptTokens.h"

// The solver over board values: its speed on one core on the largest shipped level, all shipped
// levels on two cores, and the time to answer from every position a shipped solution passes.

namespace {

namespace fs = std::filesystem;

const fs::path kAssets = CUBESHIFT_ASSET_DIR;

struct Shipped {
  int number;
  LevelRules level;
  std::string solution;
};

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::vector<Shipped>& ShippedLevels() {
  static const std::vector<Shipped> levels = [] {
    std::vector<Shipped> read;
    for (int n = 1; fs::exists(kAssets / "Levels(Release)" / (std::to_string(n) + ".json")); ++n) {
      const LevelReadResult file = ReadLevelFile(ReadText(kAssets / "Levels(Release)" / (std::to_string(n) + ".json")));
      std::string error;
      std::optional<LevelRules> level = file.file ? LevelRules::Read(*file.file, error) : std::nullopt;
      if (!level) continue;
      read.push_back({n, std::move(*level),
                      ReadText(kAssets.parent_path() / "tests/levels/solutions" / (std::to_string(n) + ".txt"))});
    }
    return read;
  }();
  return levels;
}

// The shipped level with the most cells.
const Shipped& LargestLevel() {
  const auto& levels = ShippedLevels();
  return *std::max_element(levels.begin(), levels.end(),
                           [](const Shipped& a, const Shipped& b) { return a.level.extent < b.level.extent; });
}

void BM_BoardSolverOneCoreLargestLevel(benchmark::State& state) {
  const Shipped& shipped = LargestLevel();
  SolverLimits limits;
  limits.threads = 1;
  int64_t states = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    const SolverResult result = SolveBoard(shipped.level, board_rules::StartingBoard(shipped.level, 1), limits);
    states += result.statesSearched;
    seconds += result.seconds;
  }
  state.counters["level"] = shipped.number;
  state.counters["states/s"] = seconds > 0 ? static_cast<double>(states) / seconds : 0.0;
}
BENCHMARK(BM_BoardSolverOneCoreLargestLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BoardSolverShippedLevelsTwoCores(benchmark::State& state) {
  SolverLimits limits;
  limits.threads = 2;
  int64_t unsolved = 0, states = 0;
  for (auto _ : state)
    for (const Shipped& shipped : ShippedLevels()) {
      const SolverResult result = SolveBoard(shipped.level, board_rules::StartingBoard(shipped.level, 1), limits);
      unsolved += result.tokens ? 0 : 1;
      states += result.statesSearched;
    }
  state.counters["levels"] = static_cast<double>(ShippedLevels().size());
  state.counters["unsolved"] = static_cast<double>(unsolved);
  state.counters["states"] = benchmark::Counter(static_cast<double>(states), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BoardSolverShippedLevelsTwoCores)->Unit(benchmark::kMillisecond)->Iterations(3);

// A solve from the board after every input of every shipped solution, on as many threads as the
// argument.
void BM_BoardSolverFromEveryPrefix(benchmark::State& state) {
  SolverLimits limits;
  limits.threads = static_cast<int32_t>(state.range(0));
  std::vector<double> milliseconds;
  int64_t unsolved = 0;
  for (auto _ : state) {
    milliseconds.clear();
    for (const Shipped& shipped : ShippedLevels()) {
      std::string error;
      const std::optional<std::vector<ReplayToken>> tokens = ParseReplayTokens(shipped.solution, error);
      if (!tokens) continue;
      InputPlayer player(shipped.level, board_rules::StartingBoard(shipped.level, 1), limits.dt);
      for (const ReplayToken& token : *tokens) {
        const std::optional<PlayInput> input = BoardInputOf(token);
        if (!input) continue;
        player.Apply(*input);
        if (player.state().isGameEnd) break;
        const auto begun = std::chrono::steady_clock::now();
        const SolverResult result = SolveBoard(shipped.level, player.state(), limits);
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
        unsolved += result.tokens ? 0 : 1;
      }
    }
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  auto percentile = [&](double p) {
    return milliseconds.empty() ? 0.0 : milliseconds[std::min(milliseconds.size() - 1, static_cast<size_t>(p * milliseconds.size()))];
  };
  state.counters["prefixes"] = static_cast<double>(milliseconds.size());
  state.counters["unsolved"] = static_cast<double>(unsolved);
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["max_ms"] = milliseconds.empty() ? 0.0 : milliseconds.back();
}
BENCHMARK(BM_BoardSolverFromEveryPrefix)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
