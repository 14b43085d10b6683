#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "scenes/LevelStats.h"

struct LevelStatsCommandOptions {
  std::optional<std::string> levelFolder;  // the release levels when not given
  bool json = false;
  LevelStatsOptions measure;
  std::optional<std::string> mode;
};

enum LevelStatsStatus : int {
  kLevelStatsDone = 0,
  kLevelStatsBadArguments = 1,
  kLevelStatsNoLevels = 2,     // the folder cannot be read or holds no level file
  kLevelStatsBadLevel = 3,     // a level could not be measured, or has no win
};

// Measures every level file of a folder and prints a table of one line per level, or with `json`
// one JSON array of one object per level. A level that cannot be measured gets its reason in its
// line (its "error" in JSON) and the others are measured all the same.
int RunLevelStats(const LevelStatsCommandOptions& options, std::ostream& out, std::ostream& err);
