/*
 * Checks the limits, reads one level file, searches it for a win and prints the tokens that reach
 * it. The text must pass ReadPlayableLevelFile before it goes to SearchLevel, so an unplayable
 * level is refused with its reason before any search. A search without a win is a result with its
 * own status, printed on the output stream and not as an error.
 */
#include "app/SolveCommand.h"

#include <ostream>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "data/LevelReader.h"
#include "platform/Files.h"

std::string NoWinWithin(const SearchLimits& limits, const SearchResult& result) {
  // The push limit is always named, the others only when they were reached: 40 pushes, 60 seconds
  // and a cap of 1000 give "40 pushes and 60 s before the cap of 1000 states (--max-states)".
  std::string text = fmt::format("{} pushes", limits.maxPushes);
  if (result.timedOut) text += fmt::format(" and {} s", limits.timeLimitSeconds);
  if (result.statesCapped) text += fmt::format(" before the cap of {} states (--max-states)", result.stateCap);
  return text;
}

int RunSolve(const SolveOptions& options, std::ostream& out, std::ostream& err) {
  // The negated comparison refuses NaN as well, and value_or(1) lets an absent state limit
  // through.
  if (options.limits.maxPushes < 1 || !(options.limits.timeLimitSeconds > 0.0) ||
      options.limits.maxStates.value_or(1) < 1) {
    err << "cubeshift solve: the push, time and state limits must be above 0\n";
    return kSolveBadArguments;
  }
  std::string error;
  std::optional<std::string> text = engine::ReadFile(options.levelFile, &error);
  if (!text) {
    err << "cubeshift solve: cannot read the level file: " << error << "\n";
    return kSolveLevelNotLoaded;
  }
  if (LevelReadResult read = ReadPlayableLevelFile(*text); !read.file) {
    err << "cubeshift solve: " << options.levelFile << " is not a playable level: " << read.error << "\n";
    return kSolveLevelNotLoaded;
  }
  ReplayOptions replay;
  replay.mode = options.mode;
  const SearchResult result = SearchLevel(*text, options.limits, replay);
  if (!result.loaded) {
    err << "cubeshift solve: " << options.levelFile << ": " << result.error << "\n";
    return kSolveLevelNotLoaded;
  }
  // A search too short to measure may give 0 seconds, which must not become a divisor.
  const double perSecond = result.seconds > 0.0 ? static_cast<double>(result.statesSearched) / result.seconds : 0.0;
  if (!result.tokens) {
    out << fmt::format("no win within {}: {} states searched in {:.2f} s\n", NoWinWithin(options.limits, result),
                       result.statesSearched, result.seconds);
    return kSolveNoWin;
  }
  out << fmt::format("{}\n", fmt::join(*result.tokens, " "));
  out << fmt::format("steps: {}\nstates: {}\npushes: {}\nseconds: {:.2f}\nstates per second: {:.0f}\n", result.steps,
                     result.statesSearched, result.pushesPlayed, result.seconds, perSecond);
  return kSolveFound;
}
