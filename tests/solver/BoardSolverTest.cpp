#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "NamedCases.h"
#include "data/LevelReader.h"
#include "mechanics/InputPlayer.h"
#include "mechanics/BoardSolver.h"
#include "progress/TempFolders.h"
#include "scenes/LevelSearch.h"
#include "scenes/Replay.h"
#include "levels/ShippedFewestSteps.h"

namespace {

using named_cases::PrintTo;
namespace fs = std::filesystem;

const fs::path kAssets = CUBESHIFT_ASSET_DIR;

std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

fs::path Shipped(int level) { return kAssets / "Levels(Release)" / (std::to_string(level) + ".json"); }

LevelRules ReadLevel(const fs::path& file) {
  const LevelReadResult read = ReadLevelFile(ReadText(file));
  std::string error;
  std::optional<LevelRules> level = read.file ? LevelRules::Read(*read.file, error) : std::nullopt;
  EXPECT_TRUE(level) << read.error << error;
  return level.value_or(LevelRules{});
}

struct TieCase {
  const char* name;
  int level;
  int steps;
  size_t tokens;  // the fewest of any win in that many steps
};

class FewestTokens : public TempFolders, public ::testing::WithParamInterface<TieCase> {};

// Among the shortest wins the solver gives one of the fewest tokens, and the whole game plays it to a
// win: the search never loses sight of the board after a win it has played.
TEST_P(FewestTokens, AmongTheShortestWinsTheSolverGivesOneOfTheFewestTokens) {
  const TieCase& c = GetParam();
  const SearchResult solved = SearchLevel(ReadText(Shipped(c.level)), {}, {});
  ASSERT_TRUE(solved.tokens) << solved.error;
  EXPECT_EQ(solved.steps, c.steps);
  EXPECT_EQ(solved.tokens->size(), c.tokens) << fmt::format("{}", fmt::join(*solved.tokens, " "));

  ReplayOptions replay;
  replay.levelFile = Shipped(c.level).string();
  replay.inputs = fmt::format("{}", fmt::join(*solved.tokens, " "));
  std::ostringstream out, err;
  ASSERT_EQ(RunReplay(replay, out, err), kReplayDone) << err.str();
  EXPECT_EQ(nlohmann::json::parse(out.str())["result"], "won") << replay.inputs.value_or("");
}

INSTANTIATE_TEST_SUITE_P(Shipped, FewestTokens,
                         ::testing::Values(TieCase{"Level6", 6, 4, 16}, TieCase{"Level13", 13, 5, 15},
                                           TieCase{"Level19", 19, 6, 21}, TieCase{"Level24", 24, 6, 19}),
                         named_cases::ByName());

class ShippedSolution : public TempFolders, public ::testing::WithParamInterface<int> {};

// The solver's script for every shipped level is as short as ever and the whole game plays it to a
// win, level number and all.
TEST_P(ShippedSolution, IsAsShortAsEverAndWinsInTheWholeGame) {
  const int number = GetParam();
  const SearchResult solved = SearchLevel(ReadText(Shipped(number)), {}, {});
  ASSERT_TRUE(solved.tokens) << solved.error;
  EXPECT_EQ(solved.steps, kFewestSteps[number - 1]);
  ReplayOptions replay;
  replay.levelFile = Shipped(number).string();
  replay.levelNumber = number;
  replay.inputs = fmt::format("{}", fmt::join(*solved.tokens, " "));
  std::ostringstream out, err;
  ASSERT_EQ(RunReplay(replay, out, err), kReplayDone) << err.str();
  const nlohmann::json report = nlohmann::json::parse(out.str());
  EXPECT_EQ(report["result"], "won") << replay.inputs.value_or("");
  EXPECT_EQ(report["stepCount"], solved.steps);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedSolution, ::testing::Range(1, 61));

// The threads only share out the pushes: the search finds as short and as few tokens a script however
// many play them.
TEST(BoardSolver, FindsTheSameScriptOnOneThreadAsOnSeveral) {
  for (int number : {9, 13, 20, 25}) {
    const LevelRules level = ReadLevel(Shipped(number));
    SolverLimits one;
    one.threads = 1;
    SolverLimits four;
    four.threads = 4;
    const SolverResult a = SolveBoard(level, board_rules::StartingBoard(level, 1), one);
    const SolverResult b = SolveBoard(level, board_rules::StartingBoard(level, 1), four);
    ASSERT_TRUE(a.tokens && b.tokens) << "level " << number;
    EXPECT_EQ(a.steps, b.steps) << "level " << number;
    EXPECT_EQ(a.tokens->size(), b.tokens->size()) << "level " << number;
  }
}

class SharedSearch : public ::testing::TestWithParam<int> {};

// Threads take the cheapest boards a few dozen pushes at a time, so some are played before a cheaper
// line to them is found: the search still ends as short and with as few tokens as on one thread.
TEST_P(SharedSearch, FindsAsShortAScriptWithAsFewTokensAsOneThread) {
  const int number = GetParam();
  const LevelRules level = ReadLevel(Shipped(number));
  SolverLimits one;
  one.threads = 1;
  const SolverResult alone = SolveBoard(level, board_rules::StartingBoard(level, 1), one);
  ASSERT_TRUE(alone.tokens);
  for (int threads : {2, 3}) {
    SolverLimits shared;
    shared.threads = threads;
    const SolverResult result = SolveBoard(level, board_rules::StartingBoard(level, 1), shared);
    ASSERT_TRUE(result.tokens) << threads << " threads";
    EXPECT_EQ(result.steps, alone.steps) << threads << " threads";
    EXPECT_EQ(result.tokens->size(), alone.tokens->size()) << threads << " threads";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, SharedSearch, ::testing::Range(1, 31));

// A search cut short by its cap on boards reports so, with no script.
TEST(BoardSolver, StopsAtItsCapOnBoards) {
  const LevelRules level = ReadLevel(Shipped(30));
  SolverLimits limits;
  limits.maxStates = 50;
  const SolverResult result = SolveBoard(level, board_rules::StartingBoard(level, 1), limits);
  EXPECT_FALSE(result.tokens);
  EXPECT_TRUE(result.statesCapped);
  EXPECT_GE(result.statesSearched, 50);
}

// From a board part-way through a shipped solution the solver finishes the level.
TEST(BoardSolver, FinishesALevelFromABoardPartWayThroughItsSolution) {
  const LevelRules level = ReadLevel(Shipped(6));
  InputPlayer player(level, board_rules::StartingBoard(level, 1), 1.0f / 60.0f);
  // The cursor walks onto the limited cube and it makes the first push of the shortest solution.
  const PlayInput step{PlayInput::Kind::Move, {1, 0, 0}, 0.0f};
  for (const PlayInput& input : {step, step, step, PlayInput{PlayInput::Kind::Select, {}, 0.0f},
                                  PlayInput{PlayInput::Kind::Move, {-1, 0, 0}, 0.0f},
                                  PlayInput{PlayInput::Kind::Wait, {}, 6.0f}})
    player.Apply(input);
  const SolverResult result = SolveBoard(level, player.state(), {});
  ASSERT_TRUE(result.tokens);
  EXPECT_EQ(result.steps, player.state().stepCount + 3);
}

}  // namespace
