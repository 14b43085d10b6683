#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mechanics/BoardSolver.h"
#include "scenes/Replay.h"

struct SearchLimits {
  int32_t maxPushes = 40;     // pushes along any one line of play
  double timeLimitSeconds = 60.0;
  int32_t threads = 0;  // 0 for one per core
  // Boards reached at most. Every board reached is kept by its key, and the ones still to be searched
  // whole, so by default as many as fit in kSearchMemoryBytes were every one of them kept whole.
  std::optional<int64_t> maxStates;
  const std::atomic<bool>* cancel = nullptr;  // as SolverLimits takes them
  SolverProgress* progress = nullptr;
};

// What the boards kept by a search may take by default; with the game itself the process stays
// within 1 GB.
inline constexpr int64_t kSearchMemoryBytes = 768LL << 20;

// The solver's answer for a level read from its text.
struct SearchResult : SolverResult {
  bool loaded = false;   // the level started
  std::string error;     // why not
  int64_t stateCap = 0;  // the boards it could keep: maxStates, or as many as fit by default
};

// Finds the winning script with the fewest counted steps, ties broken by fewest tokens, over board
// values (SolveBoard), in this process: the level as the game starts it with the replay's seed, its
// tokens played at the replay's frame time.
SearchResult SearchLevel(const std::string& levelText, const SearchLimits& limits, const ReplayOptions& replay);
