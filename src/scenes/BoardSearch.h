#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scenes/Replay.h"

struct SearchLimits {
  int32_t maxPushes = 40;     // pushes along any one line of play
  double timeLimitSeconds = 60.0;
  // Boards kept at most. Every board reached is kept (about 10 KB with 40 cubes, 200 KB with a
  // thousand), so by default as many as fit in kSearchMemoryBytes, reckoned from the first board.
  std::optional<int64_t> maxStates;
};

// What the boards kept by a search may take by default; with the game itself the process stays
// within 1 GB.
inline constexpr int64_t kSearchMemoryBytes = 768LL << 20;

struct SearchResult {
  bool loaded = false;   // the level started
  std::string error;     // why not
  std::optional<std::vector<std::string>> tokens;  // a winning script; none when no win was found
  int32_t steps = 0;          // counted steps of that script
  int64_t statesSearched = 0; // distinct boards reached
  int64_t pushesPlayed = 0;
  double seconds = 0.0;
  bool timedOut = false;
  int64_t stateCap = 0;       // the boards it could keep: maxStates, or as many as fit by default
  bool outOfStates = false;   // stopped there
};

// Finds the winning script with the fewest counted steps, ties broken by fewest tokens, by playing
// the level in the game itself: every push of every movable cube in every direction is played as
// the replay tokens that make it (cursor steps, select, the push, a wait while effects run), from
// boards put back with BoardSnapshot. Boards already reached by a cheaper script are not searched
// again; the cursor and the selection do not tell boards apart, and neither does the level clock.
SearchResult SearchLevel(const std::string& levelText, const SearchLimits& limits, const ReplayOptions& replay);
