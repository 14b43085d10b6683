#pragma once
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "scenes/LevelSearch.h"

struct SolveOptions {
  std::string levelFile;
  SearchLimits limits;
  std::optional<std::string> mode;  // a DevelopmentMode name over the default
};

enum SolveStatus : int {
  kSolveFound = 0,
  kSolveBadArguments = 1,
  kSolveLevelNotLoaded = 2,
  kSolveNoWin = 3,  // no win within the limits
};

// The limits a search without a win ran into, as "40 pushes and 60 s".
std::string NoWinWithin(const SearchLimits& limits, const SearchResult& result);

// Solves a level file and prints the winning tokens (one line, as replay takes them), the step
// count and the number of states searched. Returns a SolveStatus.
int RunSolve(const SolveOptions& options, std::ostream& out, std::ostream& err);
