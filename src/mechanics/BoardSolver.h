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

struct ExploreLimits {
  int64_t maxStates = 0;  // boards to reach at most; 0 for no cap
  double timeLimitSeconds = 60.0;
  int32_t threads = 0;    // 0 for one per core
  float dt = 1.0f / 60.0f;
  bool stopAtWin = false;  // stop once the fewest pushes to a win are known
  int32_t maxPushes = 0;   // boards this many pushes from the start are not played on; 0 for no cap
  // The cubes the player may push in each phase, in order: play moves on to the next phase at any
  // board, never back. None: every cube, in one phase.
  std::vector<CubeBits> phases;
};

// The boards reachable from a start by pushes, and the pushes between them.
struct BoardGraph {
  static constexpr int32_t kWon = -1;   // a push that wins
  static constexpr int32_t kLost = -2;  // a push that loses the level
  static constexpr int8_t kNextPhase = -1;  // the cube of a move on to the next phase

  struct Move {
    int8_t cube = kNextPhase;
    int8_t direction = 0;  // into kPushDirections
    int32_t to = kWon;     // a board, kWon or kLost
  };
  struct Board {
    int32_t pushes = 0;  // the fewest from the start
    int8_t phase = 0;
    int32_t parent = -1;  // the board it was first reached from, by `via`
    Move via;  // its `to` is left unset
    std::vector<Move> moves;  // those that change the board; a push that moves nothing is left out
    bool played = false;  // its pushes were played (a search cut short leaves some boards unplayed)
  };
  std::vector<Board> boards;  // the start first
  int32_t fewestPushesToWin = -1;  // -1: no win reached
  int32_t winningBoard = -1;       // a board of the fewest pushes that one push wins from
  bool timedOut = false;
  bool statesCapped = false;
  int64_t pushesPlayed = 0;
  double seconds = 0.0;

  // Every reachable board was reached, or the search stopped at a win once that was all it wanted.
  bool Complete() const { return !timedOut && !statesCapped; }
  // Per board, whether a win remains from it. A board whose pushes were never played counts as
  // winnable when `unplayedWinnable` (it may lead to a win), else as lost.
  std::vector<bool> Winnable(bool unplayedWinnable = true) const;
  // The moves of a shortest win, from the start, ending with the winning push; none without a win.
  std::vector<Move> ShortestWin() const;
};

inline constexpr std::array<glm::ivec3, 6> kPushDirections{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
inline constexpr std::array<const char*, 6> kPushDirectionNames{"+x", "-x", "+y", "-y", "+z", "-z"};

// Every board reachable from `start`, breadth first by pushes, with the same pushes as SolveBoard
// plays (on all threads at once). Unlike SolveBoard's, its boards are told apart by the cubes and the
// flow alone: where the player's cursor stands and what it holds changes what a push costs, not
// where it leads. A push that loses, or never comes to rest, leads to no board.
BoardGraph ExploreBoards(const LevelRules& level, const BoardState& start, const ExploreLimits& limits);
