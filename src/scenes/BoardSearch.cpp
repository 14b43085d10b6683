/*
 * Turns level text into rules, hands the starting board to the solver and copies its findings into
 * a flat result; either reading step can end the search early with the reason in the error.
 */
#include "scenes/BoardSearch.h"

#include "data/LevelReader.h"
#include "mechanics/BoardSolver.h"

SearchResult SearchLevel(const std::string& levelText, const SearchLimits& limits, const ReplayOptions& replay) {
  SearchResult result;
  LevelReadResult read = ReadLevelFile(levelText);
  if (!read.file) {
    result.error = "the level did not start: " + read.error;
    return result;
  }
  std::optional<LevelRules> level = LevelRules::Read(*read.file, result.error);
  if (!level) return result;
  // Stays true even when the solver finds no win, so callers must look at the tokens to tell a
  // solved level from an unsolved one.
  result.loaded = true;
  SolverLimits solver;
  solver.maxPushes = limits.maxPushes;
  solver.timeLimitSeconds = limits.timeLimitSeconds;
  solver.threads = limits.threads;
  solver.maxStates = limits.maxStates;
  solver.dt = replay.dt;
  const SolverResult solved = SolveBoard(*level, board_rules::StartingBoard(*level, replay.seed), solver);
  result.tokens = solved.tokens;
  result.steps = solved.steps;
  result.statesSearched = solved.statesSearched;
  result.pushesPlayed = solved.pushesPlayed;
  result.seconds = solved.seconds;
  result.timedOut = solved.timedOut;
  result.statesCapped = solved.statesCapped;
  return result;
}
