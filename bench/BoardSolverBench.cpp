/*
 * Times SolveBoard and ExploreBoards on the shipped levels and reports what they return as
 * benchmark counters. The levels are read from disk once, by the first call of ShippedLevels, and
 * the benchmarks share that list. Searches start from the board StartingBoard gives for the
 * argument 1, except in the prefix benchmark, which replays each solution through an InputPlayer
 * and solves again after its inputs. Rates divide by the seconds the searches themselves report,
 * not by the time of the benchmark loop.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "data/LevelReader.h"
#include "mechanics/InputPlayer.h"
#include "mechanics/BoardSolver.h"
#include "scenes/LevelStats.h"
#include "scenes/ScriptTokens.h"

// The solver over board values: its speed on one core on the largest shipped level, all shipped
// levels on two cores, and the time to answer from every position a shipped solution passes; and
// the complete search levelstats makes, on all cores, of the largest level and of every level.

namespace {

namespace fs = std::filesystem;

// Set by the build. Its parent folder is also used, to find the solutions under tests/levels.
const fs::path kAssets = CUBESHIFT_ASSET_DIR;

// The number is the one in the file name, not the place in the list: the two differ once a level
// has been skipped. The solution is kept as raw text and parsed only where it is replayed.
struct Shipped {
  int number;
  LevelRules level;
  std::string solution;
};

// A file that cannot be opened gives an empty string rather than an error.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const std::vector<Shipped>& ShippedLevels() {
  // Built on the first call and never changed after, so references to its elements, such as the
  // one LargestLevel returns, stay valid for the whole run.
  static const std::vector<Shipped> levels = [] {
    std::vector<Shipped> read;
    // Counts up from 1 and stops at the first missing number: with 1, 2 and 4 on disk, 4 is not
    // read.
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

// The shipped level with the most cells, of those the most cubes.
const Shipped& LargestLevel() {
  const auto& levels = ShippedLevels();
  // Pairs compare by extent first and by record count only on a tie: extent 10 with 50 records
  // beats extent 9 with 300.
  return *std::max_element(levels.begin(), levels.end(), [](const Shipped& a, const Shipped& b) {
    return std::pair(a.level.extent, a.level.records.size()) < std::pair(b.level.extent, b.level.records.size());
  });
}

// Level files of the folder that do not read, which the figures leave out.
int UnreadLevels() {
  // Stops at the same gap as ShippedLevels, so the difference is just the files skipped there:
  // with 1 to 5 on disk and four of them read, files ends at 5 and the result is 1.
  int files = 0;
  while (fs::exists(kAssets / "Levels(Release)" / (std::to_string(files + 1) + ".json"))) ++files;
  return files - static_cast<int>(ShippedLevels().size());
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
    // States and seconds are both summed over the iterations, so their quotient is a rate that
    // needs no averaging.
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
  state.counters["unread"] = UnreadLevels();
  state.counters["unsolved"] = static_cast<double>(unsolved);
  // The sum is divided by the iteration count: three passes of 1000 states each show as 1000.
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
    // Keeps the percentiles to the samples of a single pass.
    milliseconds.clear();
    for (const Shipped& shipped : ShippedLevels()) {
      std::string error;
      const std::optional<std::vector<ReplayToken>> tokens = ParseReplayTokens(shipped.solution, error);
      if (!tokens) continue;
      // The player steps with the solver's own dt, so the boards it reaches follow the same time
      // step as the search.
      InputPlayer player(shipped.level, board_rules::StartingBoard(shipped.level, 1), limits.dt);
      for (const ReplayToken& token : *tokens) {
        const std::optional<PlayInput> input = BoardInputOf(token);
        if (!input) continue;
        player.Apply(*input);
        // A finished board leaves nothing to solve, so the rest of the solution is dropped. The
        // check comes after Apply, so the starting board is not timed either.
        if (player.state().isGameEnd) break;
        // Measured around the call, so this is the whole wait for an answer, on a clock that never
        // runs backwards.
        const auto begun = std::chrono::steady_clock::now();
        const SolverResult result = SolveBoard(shipped.level, player.state(), limits);
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count());
        unsolved += result.tokens ? 0 : 1;
      }
    }
  }
  std::sort(milliseconds.begin(), milliseconds.end());
  // Needs the sorted list. The index is rounded down: of 150 samples, 0.99 gives 148.5 and so
  // element 148. The min keeps the index inside the list even for p = 1.
  auto percentile = [&](double p) {
    return milliseconds.empty() ? 0.0 : milliseconds[std::min(milliseconds.size() - 1, static_cast<size_t>(p * milliseconds.size()))];
  };
  state.counters["prefixes"] = static_cast<double>(milliseconds.size());
  state.counters["unsolved"] = static_cast<double>(unsolved);
  state.counters["p50_ms"] = percentile(0.50);
  state.counters["p99_ms"] = percentile(0.99);
  state.counters["max_ms"] = milliseconds.empty() ? 0.0 : milliseconds.back();
}
// Registers two runs, one with a single thread and one with two.
BENCHMARK(BM_BoardSolverFromEveryPrefix)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(1);

// The boards of one level as levelstats searches them, capped as it caps them.
BoardGraph Explore(const Shipped& shipped) {
  ExploreLimits limits;
  limits.maxStates = LevelStatsOptions{}.maxStates;
  // Over eleven days, so in practice the state cap is what cuts a search short.
  limits.timeLimitSeconds = 1e6;
  return ExploreBoards(shipped.level, board_rules::StartingBoard(shipped.level, 1), limits);
}

void BM_ExploreLargestLevelAllCores(benchmark::State& state) {
  const Shipped& shipped = LargestLevel();
  int64_t boards = 0;
  double seconds = 0.0;
  bool complete = true;
  for (auto _ : state) {
    const BoardGraph graph = Explore(shipped);
    boards += static_cast<int64_t>(graph.boards.size());
    seconds += graph.seconds;
    // One incomplete search makes this false for good.
    complete = complete && graph.Complete();
  }
  state.counters["level"] = shipped.number;
  state.counters["boards"] = benchmark::Counter(static_cast<double>(boards), benchmark::Counter::kAvgIterations);
  state.counters["boards/s"] = seconds > 0 ? static_cast<double>(boards) / seconds : 0.0;
  state.counters["complete"] = complete ? 1 : 0;
}
BENCHMARK(BM_ExploreLargestLevelAllCores)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ExploreShippedLevelsAllCores(benchmark::State& state) {
  int64_t boards = 0, capped = 0;
  double seconds = 0.0;
  for (auto _ : state)
    for (const Shipped& shipped : ShippedLevels()) {
      const BoardGraph graph = Explore(shipped);
      boards += static_cast<int64_t>(graph.boards.size());
      seconds += graph.seconds;
      // Counts the searches that ended before their graph was complete; the board totals include
      // the partial graphs of these.
      capped += graph.Complete() ? 0 : 1;
    }
  state.counters["levels"] = static_cast<double>(ShippedLevels().size());
  state.counters["unread"] = UnreadLevels();
  state.counters["capped"] = benchmark::Counter(static_cast<double>(capped), benchmark::Counter::kAvgIterations);
  state.counters["boards"] = benchmark::Counter(static_cast<double>(boards), benchmark::Counter::kAvgIterations);
  state.counters["boards/s"] = seconds > 0 ? static_cast<double>(boards) / seconds : 0.0;
}
BENCHMARK(BM_ExploreShippedLevelsAllCores)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
