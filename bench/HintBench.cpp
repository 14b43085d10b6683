/*
 * Replays the shipped solutions to collect boards, runs FindHint once on each to pick the one that
 * takes longest, then times that board alone. Collecting and picking happen before the timed loop,
 * so they do not count in the result.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/LevelReader.h"
#include "mechanics/BoardHint.h"
#include "mechanics/InputPlayer.h"
#include "platform/Files.h"
#include "scenes/HintFinder.h"
#include "scenes/Replay.h"
#include "scenes/ScriptTokens.h"

namespace {

namespace fs = std::filesystem;

// Holds its own copies of the rules and the board, so it outlives the player that produced them.
struct Prefix {
  int level = 0;
  size_t pushesMade = 0;
  LevelRules rules;
  BoardState board;
};

// Every board a shipped solution passes through where the player is about to push.
std::vector<Prefix> SolutionPrefixes() {
  const fs::path assets = CUBESHIFT_ASSET_DIR;
  std::vector<Prefix> prefixes;
  const ReplayOptions replay;
  for (int n = 1; fs::exists(assets / "Levels(Release)" / (std::to_string(n) + ".json")); ++n) {
    const LevelReadResult read = ReadLevelFile(engine::ReadFile((assets / "Levels(Release)" / (std::to_string(n) + ".json")).string()).value_or(""));
    std::string error;
    const std::optional<LevelRules> rules = read.file ? LevelRules::Read(*read.file, error) : std::nullopt;
    const auto tokens = ParseReplayTokens(
        engine::ReadFile((assets.parent_path() / "tests/levels/solutions" / (std::to_string(n) + ".txt")).string()).value_or(""),
        error);
    if (!rules || !tokens) continue;
    // Seed and time step are the defaults of ReplayOptions, so the boards unfold as in a replay
    // with default options.
    InputPlayer player(*rules, board_rules::StartingBoard(*rules, replay.seed, replay.dt), replay.dt);
    size_t pushes = 0;
    // The starting board is kept too, before any input.
    prefixes.push_back({n, pushes, *rules, player.state()});
    for (const ReplayToken& token : *tokens) {
      const std::optional<PlayInput> input = BoardInputOf(token);
      if (!input) continue;
      // Recorded before Apply, so the board is the one the player looks at when choosing the push.
      // A move with no cube selected adds no entry.
      if (input->kind == PlayInput::Kind::Move && player.state().selected >= 0)
        prefixes.push_back({n, ++pushes, *rules, player.state()});
      player.Apply(*input);
    }
  }
  return prefixes;
}

// The search a hint runs, from every board of every shipped solution: the slowest board is the
// figure that counts against the goal of a hint within 200 ms of the request. Drawing it is a
// frame more.
void BM_HintOnTheSlowestSolutionBoard(benchmark::State& state) {
  const std::vector<Prefix> prefixes = SolutionPrefixes();
  // Taken from HintFinder, so the benchmark searches under the same limits.
  const SolverLimits limits = HintFinder::Limits();
  const Prefix* slowest = nullptr;
  // Below any real duration, so the first board is taken even if its search reports 0 seconds;
  // slowest stays null only when there are no boards.
  double slowestSeconds = -1.0;
  for (const Prefix& prefix : prefixes) {
    const BoardHint hint = FindHint(prefix.rules, prefix.board, limits);
    if (hint.seconds > slowestSeconds) {
      slowestSeconds = hint.seconds;
      slowest = &prefix;
    }
  }
  if (!slowest) {
    state.SkipWithError("no shipped solution read");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(FindHint(slowest->rules, slowest->board, limits));
  state.counters["boards"] = static_cast<double>(prefixes.size());
  state.counters["level"] = slowest->level;
  state.counters["pushes_made"] = static_cast<double>(slowest->pushesMade);
  // A constant shown beside the measured time for comparison; nothing here tests against it.
  state.counters["goal_ms"] = 200.0;
}
// Real time, because a player waits by the clock, and the CPU time of the calling thread would
// leave out work done on others.
BENCHMARK(BM_HintOnTheSlowestSolutionBoard)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
