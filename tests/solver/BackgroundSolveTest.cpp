#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "data/LevelReader.h"
#include "mechanics/BackgroundSolve.h"
#include "mechanics/BoardSolver.h"

namespace {

namespace fs = std::filesystem;

LevelRules ShippedLevel(int number) {
  std::ifstream in(fs::path(CUBESHIFT_ASSET_DIR) / "Levels(Release)" / (std::to_string(number) + ".json"));
  std::stringstream text;
  text << in.rdbuf();
  const LevelReadResult read = ReadLevelFile(text.str());
  std::string error;
  std::optional<LevelRules> level = read.file ? LevelRules::Read(*read.file, error) : std::nullopt;
  EXPECT_TRUE(level) << read.error << error;
  return level.value_or(LevelRules{});
}

TEST(BackgroundSolve, GivesTheAnswerTheSolverGivesOnTheCallersThreadAndCountsWhatItSearched) {
  const LevelRules level = ShippedLevel(3);
  SolverLimits limits;
  limits.threads = 2;
  const SolverResult here = SolveBoard(level, board_rules::StartingBoard(level, 1), limits);
  ASSERT_TRUE(here.tokens);

  BackgroundSolve solve(level, 1, limits);
  const SolverResult& there = solve.Wait();
  EXPECT_TRUE(solve.Done());
  EXPECT_EQ(there.tokens, here.tokens);
  EXPECT_EQ(there.steps, here.steps);
  EXPECT_FALSE(there.cancelled);
  // The last round's count is the whole count: the win is taken before another round is played.
  EXPECT_EQ(solve.progress().statesSearched.load(), there.statesSearched);
  EXPECT_GT(solve.progress().pushesDeep.load(), 0);
  EXPECT_LE(solve.progress().pushesDeep.load(), limits.maxPushes);
}

TEST(BoardSolver, ACancelledSearchStopsWithoutAnAnswerAndSaysSo) {
  const LevelRules level = ShippedLevel(3);
  const std::atomic<bool> cancel{true};
  SolverLimits limits;
  limits.cancel = &cancel;
  const SolverResult result = SolveBoard(level, board_rules::StartingBoard(level, 1), limits);
  EXPECT_TRUE(result.cancelled);
  EXPECT_FALSE(result.tokens);
  EXPECT_FALSE(result.timedOut);
}

TEST(BackgroundSolve, LeftRunningItIsCancelledAndWaitedForWhenItGoes) {
  const LevelRules level = ShippedLevel(30);
  std::optional<BackgroundSolve> solve(std::in_place, level, 1u, SolverLimits{});
  solve->Cancel();
  const SolverResult& result = solve->Wait();
  // Cancelled at its next round, unless it had already found the way by then.
  EXPECT_TRUE(result.cancelled || result.tokens);
  solve.emplace(level, 1u, SolverLimits{});
  solve.reset();  // must not wait for the whole search, nor leave the thread behind
}

}  // namespace
