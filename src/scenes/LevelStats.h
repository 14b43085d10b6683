#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Enums.h"
#include "data/LevelRecords.h"

struct LevelStatsOptions {
  int64_t maxStates = 200000;  // boards each search reaches at most
  double timeLimitSeconds = 30.0;  // per search
  int32_t threads = 0;  // 0 for one per core
  uint32_t seed = 1;
  // The steady pace a countdown is measured against: the seconds of each cursor step (a select is
  // one too), of each push, and of reading the stage before the first input.
  double cursorStepSeconds = 0.4;
  double pushSeconds = 1.0;
  double readingSeconds = 5.0;
};

// Whether a kind matters: the level played with its cubes made rock (soil, which never moves).
struct KindNeed {
  CubeType kind = CubeType::Gold;
  // None: it cannot be won so within the level's own fewest pushes (it takes longer, or cannot be
  // won at all), which is all the search needs to know.
  std::optional<int32_t> fewestPushesAsRock;
  bool essential = false;  // the fewest pushes change, or the level cannot be won
};

// A chain is the cubes of one group together with the effects their pushes start: a group moves
// as one, and what its cubes burn, wash or reach is its doing. A level has two chains when its
// shortest win pushes the cubes of exactly two groups.
struct ChainOrder {
  std::string first, second;  // the groups, as the shortest win first pushes them
  bool winsFirstThenSecond = false;  // every push of the first before any of the second
  bool winsSecondThenFirst = false;
  bool Matters() const { return winsFirstThenSecond != winsSecondThenFirst || !winsFirstThenSecond; }
};

// A countdown against the shortest win played at the steady pace.
struct CountdownSlack {
  int32_t seconds = 0;        // the countdown
  double playedSeconds = 0.0; // reading, cursor steps, pushes and the waits for effects
  double Slack() const { return seconds - playedSeconds; }
  // It binds when a steady player has less spare time than the play itself takes.
  bool Binds() const { return Slack() < playedSeconds; }
};

// Random drops bind when the fewest pushes differ from those of the level without them.
struct DropsEffect {
  std::optional<int32_t> fewestPushesWithout;  // none: not within those with them
  bool binds = false;
};

// What the solver finds out about one level.
struct LevelStats {
  std::string name;
  std::string error;  // why it could not be measured; the measures below are then empty
  std::optional<int32_t> fewestPushes;  // none: no win
  int64_t states = 0;  // boards the complete search reached
  bool complete = false;  // it reached every board (no cap or time limit cut it short)
  // Of the boards whose pushes were played, those from which a win remains (or may: when the search
  // is cut short, a board not played counts as winnable).
  double winnableShare = 0.0;
  double winnableShareAtLeast = 0.0;  // the same share with the boards not played counted as lost
  int32_t firstPushes = 0;  // pushes from the start that change the board
  // As "Gold(1,0,2)+x": the cube, its cell, the way; a push that loses the level, or after which
  // no win remains.
  std::vector<std::string> losingFirstPushes;
  int32_t cubes = 0;
  int32_t cells = 0;
  std::vector<KindNeed> kinds;  // each kind present but rock, in kind order
  std::optional<ChainOrder> chains;  // only with two chains
  std::optional<CountdownSlack> countdown;
  std::optional<DropsEffect> drops;
  // The shortest win as pushes of cubes named by first use (a, b, ...) and their ways, the least such
  // text over the stage's 48 symmetries: two levels of one shape are alike.
  std::string shape;
  double seconds = 0.0;

  double Occupancy() const { return cells > 0 ? static_cast<double>(cubes) / cells : 0.0; }
  bool Measured() const { return error.empty(); }
};

// The measures of the complete search alone (fewest pushes, boards, the winnable share, the first
// pushes that lose, occupancy and shape), without the further searches the kinds, chains, countdown
// and drops take.
LevelStats MeasureBoards(const std::string& name, const DataFile& file, const LevelStatsOptions& options);

// Measures a level given as a file's records, with the solver on all threads. `name` names it in the
// result.
LevelStats MeasureLevel(const std::string& name, const DataFile& file, const LevelStatsOptions& options);

// The level file's text read and measured; a text that is no playable level gives its reason in
// `error`.
LevelStats MeasureLevelText(const std::string& name, const std::string& text, const LevelStatsOptions& options);
