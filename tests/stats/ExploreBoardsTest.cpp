/*
 * Checks ExploreBoards, which plays pushes from a starting board and returns a graph of the boards
 * reached. Rules reads a tiny level file into LevelRules, StartingBoard makes the first board from
 * it, and ExploreLimits says how far the search may go. The table compares the number of boards
 * and the fewest pushes under different limits. The single tests then cover the state cap, the
 * shortest win followed through the graph, the order of phases, and equal results on one and four
 * threads.
 */
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "NamedCases.h"
#include "data/LevelReader.h"
#include "mechanics/BoardSolver.h"
#include "platform/Files.h"

namespace {

using named_cases::PrintTo;

const std::filesystem::path kLevels = std::filesystem::path(CUBESHIFT_ASSET_DIR).parent_path() / "tests/stats/levels";

// Uses EXPECT since ASSERT cannot be used in a function that returns a value. After a failure the
// caller gets empty rules and the test goes on, already marked as failed.
LevelRules Rules(const char* file) {
  const LevelReadResult read = ReadPlayableLevelFile(engine::ReadFile((kLevels / file).string()).value_or(""));
  EXPECT_TRUE(read.file) << read.error;
  std::string error;
  // read.file is tested before it is dereferenced, so an unreadable level ends in a reported
  // failure and not in undefined behaviour.
  std::optional<LevelRules> level = read.file ? LevelRules::Read(*read.file, error) : std::nullopt;
  EXPECT_TRUE(level) << error;
  return level.value_or(LevelRules{});
}

struct ExploreCase {
  const char* name;
  const char* file;
  bool stopAtWin;
  // 0 sets no bound: the detour level gives 7 boards with 0 but only 4 with 1.
  int32_t maxPushes;
  // -1 when no win was reached, be it that the level has none or that the bound on pushes came
  // first: detour.json needs 2 pushes, so with 1 allowed it gives -1.
  int32_t fewestPushesToWin;
  // Counts the starting board too, so one push deep on detour.json gives 1 + 3 = 4.
  size_t boards;
  // Stays true when the search ends at maxPushes or at the first win; in these tests only the cap
  // on states makes it false.
  bool complete;
};

// The parameterized cases run under the suite name TinyLevels/ExploreBoardsTest, so the plain
// TESTs below can share the name without mixing fixtures in one suite.
class ExploreBoardsTest : public ::testing::TestWithParam<ExploreCase> {};

// The detour level: a gold cube in a corner of an empty stage, a rock beside the goal's corner.
TEST_P(ExploreBoardsTest, ReachesTheBoardsItIsAllowedTo) {
  const ExploreCase& c = GetParam();
  const LevelRules level = Rules(c.file);
  ExploreLimits limits;
  limits.stopAtWin = c.stopAtWin;
  limits.maxPushes = c.maxPushes;
  const BoardGraph graph = ExploreBoards(level, board_rules::StartingBoard(level, 1), limits);
  EXPECT_EQ(graph.fewestPushesToWin, c.fewestPushesToWin);
  EXPECT_EQ(graph.boards.size(), c.boards);
  EXPECT_EQ(graph.Complete(), c.complete);
}

INSTANTIATE_TEST_SUITE_P(
    TinyLevels, ExploreBoardsTest,
    ::testing::Values(ExploreCase{"EveryBoard", "detour.json", false, 0, 2, 7, true},
                      // The start and the three corners one push away.
                      ExploreCase{"OnlyAsDeepAsOnePush", "detour.json", false, 1, -1, 4, true},
                      // The boards three pushes away are never reached.
                      ExploreCase{"UpToTheFirstWin", "detour.json", true, 0, 2, 6, true},
                      ExploreCase{"NoWinAmongTheCorners", "stuck.json", false, 0, -1, 8, true}),
    named_cases::ByName{});

TEST(ExploreBoardsTest, SaysSoWhenTheCapOfBoardsCutsItShort) {
  const LevelRules level = Rules("stuck.json");
  ExploreLimits limits;
  // The full search of stuck.json finds 8 boards, so a cap of 3 is sure to cut it short.
  limits.maxStates = 3;
  const BoardGraph graph = ExploreBoards(level, board_rules::StartingBoard(level, 1), limits);
  EXPECT_TRUE(graph.statesCapped);
  EXPECT_FALSE(graph.Complete());
}

// The win's moves lead from the start, board by board, to the winning push.
TEST(ExploreBoardsTest, TheShortestWinIsAPathOfItsMoves) {
  const LevelRules level = Rules("detour.json");
  const BoardGraph graph = ExploreBoards(level, board_rules::StartingBoard(level, 1), ExploreLimits{});
  const std::vector<BoardGraph::Move> win = graph.ShortestWin();
  ASSERT_EQ(win.size(), 2u);
  // Board 0 is the starting board, and a move's "to" gives the index of the next one. After the
  // winning push it holds kWon, which is compared after the loop and not used as an index.
  int32_t at = 0;
  for (const BoardGraph::Move& move : win) {
    const auto& moves = graph.boards[static_cast<size_t>(at)].moves;
    // A move is matched by cube and direction alone; where it leads is taken from the win's own
    // move.
    EXPECT_NE(std::find_if(moves.begin(), moves.end(),
                           [&](const BoardGraph::Move& m) { return m.cube == move.cube && m.direction == move.direction; }),
              moves.end());
    at = move.to;
  }
  EXPECT_EQ(at, BoardGraph::kWon);
}

// With only the runner allowed first, then only the stopper, the runner never stops on the goal.
TEST(ExploreBoardsTest, PhasesKeepTheOrderOfWhoMayBePushed) {
  const LevelRules level = Rules("stopper_first.json");
  const BoardState start = board_rules::StartingBoard(level, 1);
  CubeBits stopper, runner;
  // A bit stands for a cube's place in start.cubes, so the sets are built from the same board the
  // search starts from. The group's name is found through its index in level.groups.
  for (size_t i = 0; i < start.cubes.size(); ++i) {
    if (level.groups[static_cast<size_t>(start.cubes[i].group)] == "Stopper") stopper.set(i);
    if (level.groups[static_cast<size_t>(start.cubes[i].group)] == "Runner") runner.set(i);
  }
  ExploreLimits limits;
  // Phases are taken in the order listed. With the runner first no win is found; swapped below,
  // the level is won in 3 pushes.
  limits.phases = {runner, stopper};
  EXPECT_EQ(ExploreBoards(level, start, limits).fewestPushesToWin, -1);
  limits.phases = {stopper, runner};
  EXPECT_EQ(ExploreBoards(level, start, limits).fewestPushesToWin, 3);
}

// What a designer's tools say of a level must not hang on the machine they run on.
TEST(ExploreBoardsTest, ASearchCutShortReachesTheSameBoardsOnAnyNumberOfThreads) {
  const LevelRules level = Rules("two_goals.json");
  const auto explore = [&](int32_t threads) {
    ExploreLimits limits;
    limits.maxStates = 100;
    limits.threads = threads;
    return ExploreBoards(level, board_rules::StartingBoard(level, 1), limits);
  };
  const BoardGraph one = explore(1), four = explore(4);
  // Without this the test could pass on a finished search, where the threads have no cut to
  // disagree about.
  ASSERT_TRUE(one.statesCapped);
  // Equal sizes keep four.boards[b] within range in the loop below.
  ASSERT_EQ(one.boards.size(), four.boards.size());
  for (size_t b = 0; b < one.boards.size(); ++b) {
    // Compares board by board at the same index, so the numbering must agree as well as the total.
    // Of the moves only the count is compared.
    EXPECT_EQ(one.boards[b].played, four.boards[b].played) << b;
    EXPECT_EQ(one.boards[b].moves.size(), four.boards[b].moves.size()) << b;
  }
}

}  // namespace
