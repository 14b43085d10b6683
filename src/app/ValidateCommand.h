#pragma once
#include <iosfwd>
#include <optional>
#include <string>

#include "scenes/LevelSearch.h"

struct ValidateOptions {
  std::optional<std::string> levelFolder;  // the release levels when not given
  std::optional<std::string> thresholds;   // a thresholds file; the game's "level" resource when not given
  SearchLimits limits;
  int jobs = 2;  // threads the solver plays pushes on
  std::optional<std::string> mode;
  bool progress = false;  // redraw a count of the levels checked on the error stream (a terminal)
};

enum ValidateStatus : int {
  kValidatePassed = 0,
  kValidateBadArguments = 1,
  kValidateNoLevels = 2,  // the folder cannot be read or holds no level file
  kValidateFailed = 3,    // a level did not pass
};

// Checks every level file of a folder and prints one line per level: it loads, its cubes lie in
// the stage, its portals pair up with exits in the stage, its batches name its groups, it has a
// threshold line, the solver wins it within the step threshold, and the solution replays to a win.
// The last line counts the levels that fail.
int RunValidate(const ValidateOptions& options, std::ostream& out, std::ostream& err);
