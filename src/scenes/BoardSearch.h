#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scenes/Replay.h"

struct SearchLimits {
  int32_t maxPushes = 40;     // pushes along any one line of play
  double timeLimitSeconds = 60.0;
  int32_t threads = 0;  // 0 for one per core
  int64_t maxStates = 0;  // distinct boards to reach at most; 0 for no cap
};

struct SearchResult {
  bool loaded = false;   // the level started
  std::string error;     // why not
  std::optional<std::vector<std::string>> tokens;  // a winning script; none when no win was found
  int32_t steps = 0;          // counted steps of that script
  int64_t statesSearched = 0; // distinct boards reached
  int64_t pushesPlayed = 0;
  double seconds = 0.0;
  bool timedOut = false;
  bool statesCapped = false;
};

// Finds the winning script with the fewest counted steps, ties broken by fewest tokens, over board
// values (SolveBoard), in this process: the level as the game starts it with the replay's seed, its
// tokens played at the replay's frame time.
SearchResult SearchLevel(const std::string& levelText, const SearchLimits& limits, const ReplayOptions& replay);
