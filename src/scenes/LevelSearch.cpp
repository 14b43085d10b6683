#include "scenes/LevelSearch.h"

#include <algorithm>

#include "data/LevelReader.h"

namespace {

// What one board reached may take at most: its key and node, and the whole board while it waits to
// be searched.
constexpr int64_t kBytesPerState = static_cast<int64_t>(sizeof(BoardState)) + 512;

}  // namespace

SearchResult SearchLevel(const std::string& levelText, const SearchLimits& limits, const ReplayOptions& replay) {
  SearchResult result;
  LevelReadResult read = ReadLevelFile(levelText);
  if (!read.file) {
    result.error = "the level did not start: " + read.error;
    return result;
  }
  std::optional<LevelRules> level = LevelRules::Read(*read.file, result.error);
  if (!level) return result;
  result.loaded = true;
  SolverLimits solver;
  solver.maxPushes = limits.maxPushes;
  solver.timeLimitSeconds = limits.timeLimitSeconds;
  solver.threads = limits.threads;
  solver.cancel = limits.cancel;
  solver.progress = limits.progress;
  result.stateCap = limits.maxStates.value_or(std::max<int64_t>(1, kSearchMemoryBytes / kBytesPerState));
  solver.maxStates = result.stateCap;
  solver.dt = replay.dt;
  static_cast<SolverResult&>(result) =
      SolveBoard(*level, board_rules::StartingBoard(*level, replay.seed, replay.dt), solver);
  return result;
}
