#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "mechanics/BoardRules.h"

// How far a running search has come, for a screen to show while it runs on another thread.
struct SolverProgress {
  std::atomic<int64_t> statesSearched{0};
  std::atomic<int32_t> pushesDeep{0};  // pushes of the boards searched last
};

struct SolverLimits {
  int32_t maxPushes = 40;  // pushes along any one line of play
  double timeLimitSeconds = 60.0;
  int64_t maxStates = 0;   // distinct boards to reach at most; 0 for no cap
  int32_t threads = 0;     // 0 for one per core
  float dt = 1.0f / 60.0f; // the frame time the tokens are played at
  const std::atomic<bool>* cancel = nullptr;  // set from another thread to stop between rounds
  SolverProgress* progress = nullptr;         // written once a round when given
};

struct SolverResult {
  std::optional<std::vector<std::string>> tokens;  // a winning script; none when no win was found
  int32_t steps = 0;           // counted steps of that script
  int64_t statesSearched = 0;  // distinct boards reached
  int64_t pushesPlayed = 0;
  double seconds = 0.0;
  bool timedOut = false;
  bool statesCapped = false;
  bool cancelled = false;
};

// Finds the winning script with the fewest counted steps, ties broken by fewest tokens, over board
// values: every push of every movable cube in every direction is played as the replay tokens that
// make it (a drop, cursor steps, a pick-up, the push, a wait while effects run), frame by frame as
// a replay plays them. Boards already reached by a cheaper script are not searched again; the level
// clock does not tell boards apart. The pushes of the cheapest boards are played on all threads at
// once, and what they reach goes into one set of boards.
SolverResult SolveBoard(const LevelRules& level, const BoardState& start, const SolverLimits& limits);

// The shortest text of a wait that plays as exactly `frames` frames of `dt`.
std::string WaitToken(int frames, float dt);
