/*
 * Plays hints from FindHint to the end on shipped levels and small test boards, and checks both
 * the pushes promised and the reason given when there is no push. A level file becomes a
 * LevelRules, StartingBoard turns that into a BoardState, and an InputPlayer carries the state
 * forward as PlayHint or a solution script feeds it inputs. A board must be settled before its
 * result, step count or look is compared. Search and play share one time step through HintLimits.
 */
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "NamedCases.h"
#include "data/LevelReader.h"
#include "mechanics/BoardHint.h"
#include "mechanics/InputPlayer.h"
#include "scenes/Replay.h"
#include "scenes/ScriptTokens.h"
#include "solver/FollowHint.h"
#include "levels/ShippedFewestSteps.h"

namespace {

using named_cases::PrintTo;
namespace fs = std::filesystem;

const fs::path kAssets = CUBESHIFT_ASSET_DIR;
// Must stay below kAssets: globals in one file are initialized in order of definition, and this
// one is computed from the other.
const fs::path kRepo = kAssets.parent_path();

// A file that can't be opened gives an empty string and no error, so it only shows up in what the
// caller does with the text.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Rules are read only if the file itself parsed; a failure at either stage is recorded with its
// message and returns nullopt, which callers must check before dereferencing.
std::optional<LevelRules> ReadLevel(const fs::path& file) {
  const LevelReadResult read = ReadLevelFile(ReadText(file));
  std::string error;
  std::optional<LevelRules> level = read.file ? LevelRules::Read(*read.file, error) : std::nullopt;
  EXPECT_TRUE(level) << file << ": " << read.error << error;
  return level;
}

// Tokens that BoardInputOf has no board input for are dropped. A script that doesn't parse records
// a failure and gives an empty list.
std::vector<PlayInput> Inputs(const std::string& script) {
  std::string error;
  std::vector<PlayInput> inputs;
  const std::optional<std::vector<ReplayToken>> tokens = ParseReplayTokens(script, error);
  EXPECT_TRUE(tokens) << error;
  for (const ReplayToken& token : tokens.value_or(std::vector<ReplayToken>{}))
    if (const std::optional<PlayInput> input = BoardInputOf(token)) inputs.push_back(*input);
  return inputs;
}

SolverLimits HintLimits() {
  SolverLimits limits;
  limits.threads = 2;
  // The tests pass this same dt to StartingBoard and InputPlayer, so the searched pushes are timed
  // like the played ones.
  limits.dt = ReplayOptions{}.dt;
  return limits;
}

class HintsFromSolutionPrefixes : public ::testing::TestWithParam<ShippedLevelCase> {};

// Every board the shipped solution passes through on its way, where the player is about to push: from
// each, hint after hint is followed and wins in exactly the pushes the first hint promised, each
// hint promising one push fewer than the one before; from the start that is the level's fewest steps,
// and never more than the solution itself still takes.
TEST_P(HintsFromSolutionPrefixes, FollowingHintsFromEveryPrefixWinsInTheFewestPushesLeft) {
  const int n = GetParam().level;
  const std::optional<LevelRules> level = ReadLevel(kAssets / "Levels(Release)" / (std::to_string(n) + ".json"));
  ASSERT_TRUE(level);
  const ReplayOptions replay;
  InputPlayer solution(*level, board_rules::StartingBoard(*level, replay.seed, replay.dt), replay.dt);
  std::vector<BoardState> prefixes{solution.state()};
  for (const PlayInput& input : Inputs(ReadText(kRepo / "tests/levels/solutions" / (std::to_string(n) + ".txt")))) {
    // A move with a cube selected is a push, otherwise it only walks the cursor. The copy is taken
    // before Apply, so entry 0 is the untouched start and entry 1 the board before the first push,
    // with the cube already held.
    if (input.kind == PlayInput::Kind::Move && solution.state().selected >= 0) prefixes.push_back(solution.state());
    ASSERT_TRUE(solution.Apply(input));
  }
  // The script may end while its last push is still playing out, so the result and step count are
  // read only after settling.
  solution.Settle();
  ASSERT_EQ(solution.state().result, BoardState::Result::Won) << "the shipped solution itself";
  const int32_t solutionSteps = solution.state().stepCount;

  for (size_t k = 0; k < prefixes.size(); ++k) {
    SCOPED_TRACE(fmt::format("from the board before push {} of the solution", k));
    const BoardState& prefix = prefixes[k];
    const std::optional<int32_t> pushes = FollowHintsToTheEnd(*level, prefix, HintLimits());
    ASSERT_TRUE(pushes);
    // If the solution takes 5 steps and this board already has 2 behind it, the hints may take at
    // most 3.
    EXPECT_LE(*pushes, solutionSteps - prefix.stepCount);
    if (k == 0) {
      // The table counts from zero, so level 13 is at index 12. Later prefixes are left out
      // because the solution may have strayed from a shortest way by then.
      EXPECT_EQ(*pushes, kFewestSteps[n - 1]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, HintsFromSolutionPrefixes, ::testing::ValuesIn(ShippedLevelCases()), named_cases::ByName());

struct EndCase {
  const char* name;
  const char* level;
  int64_t maxStates;
  BoardHint::Kind kind;
};

class HintWithoutAPush : public ::testing::TestWithParam<EndCase> {};

// A board no push can win says so, apart from a search stopped short, which must not claim it.
TEST_P(HintWithoutAPush, AHintWithoutAWayNamesNoPushAndSaysWhy) {
  const EndCase& c = GetParam();
  const std::optional<LevelRules> level = ReadLevel(kRepo / "tests" / c.level);
  ASSERT_TRUE(level);
  SolverLimits limits = HintLimits();
  // Zero lets the search run to its end, while 3 cuts it short.
  limits.maxStates = c.maxStates;
  const BoardHint hint = FindHint(*level, board_rules::StartingBoard(*level, 1, limits.dt), limits);
  EXPECT_EQ(hint.kind, c.kind);
  EXPECT_EQ(hint.cube, -1);
}

// Both cases use the same board, so only the cap on states can turn NoWay into GaveUp.
INSTANTIATE_TEST_SUITE_P(Ends, HintWithoutAPush,
                         ::testing::Values(EndCase{"NoPushCanWin", "solver/levels/stuck.json", 0, BoardHint::Kind::NoWay},
                                           EndCase{"TheSearchRanOutOfRoom", "solver/levels/stuck.json", 3,
                                                   BoardHint::Kind::GaveUp}),
                         named_cases::ByName());

// The pushes a hint keeps for later are the rest of its way: each is named for the board the way
// reaches before it, and made one after another they win.
TEST(BoardHint, TheLaterPushesOfAHintWinFromTheBoardsTheyAreNamedFor) {
  const std::optional<LevelRules> level = ReadLevel(kAssets / "Levels(Release)/13.json");
  ASSERT_TRUE(level);
  const SolverLimits limits = HintLimits();
  InputPlayer player(*level, board_rules::StartingBoard(*level, 1, limits.dt), limits.dt);
  const BoardHint first = FindHint(*level, player.state(), limits);
  ASSERT_EQ(first.kind, BoardHint::Kind::Push);
  // The first push is in the hint itself, so a level won in 5 pushes leaves 4 here.
  ASSERT_EQ(first.later.size(), static_cast<size_t>(kFewestSteps[12] - 1));
  PlayHint(player, first);
  for (const BoardHint::Later& later : first.later) {
    player.Settle();
    ASSERT_EQ(BoardLook(player.state(), *level), later.look);
    // With 5 pushes promised at first, the one named for the board after 1 step must say 4, and
    // the last one 1.
    EXPECT_EQ(later.pushesLeft, first.pushesLeft - player.state().stepCount);
    BoardHint next;
    next.kind = BoardHint::Kind::Push;
    next.cell = later.cell;
    next.direction = later.direction;
    // A later push carries a cell but no cube index, and PlayHint compares the index with the
    // selected cube. It is looked up on the settled board, passing over cubes that are gone or
    // can't move.
    for (size_t i = 0; i < player.state().cubes.size(); ++i)
      if (player.state().cubes[i].alive && player.state().cubes[i].canMove && player.state().cubes[i].cell.vec() == later.cell)
        next.cube = static_cast<int8_t>(i);
    PlayHint(player, next);
    // A fatal assertion inside PlayHint only leaves PlayHint, so the loop has to stop itself.
    if (HasFatalFailure()) return;
  }
  player.Settle();
  EXPECT_EQ(player.state().result, BoardState::Result::Won);
}

TEST(BoardHint, AWonBoardGetsNoHint) {
  const std::optional<LevelRules> level = ReadLevel(kRepo / "tests/replay/levels/finish.json");
  ASSERT_TRUE(level);
  const SolverLimits limits = HintLimits();
  InputPlayer player(*level, board_rules::StartingBoard(*level, 1, limits.dt), limits.dt);
  const BoardHint first = FindHint(*level, player.state(), limits);
  ASSERT_EQ(first.kind, BoardHint::Kind::Push);
  // This level is won by a single hinted push, which the assertion on the result below confirms
  // before the won board is searched.
  PlayHint(player, first);
  player.Settle();
  ASSERT_EQ(player.state().result, BoardState::Result::Won);
  EXPECT_EQ(FindHint(*level, player.state(), limits).kind, BoardHint::Kind::Over);
}

TEST(BoardHint, ACancelledSearchGivesUp) {
  const std::optional<LevelRules> level = ReadLevel(kAssets / "Levels(Release)/30.json");
  ASSERT_TRUE(level);
  SolverLimits limits = HintLimits();
  // Set before the search starts, so the outcome doesn't hang on timing. The limits hold only a
  // pointer to the flag, which must outlive the FindHint call.
  const std::atomic<bool> cancel{true};
  limits.cancel = &cancel;
  EXPECT_EQ(FindHint(*level, board_rules::StartingBoard(*level, 1, limits.dt), limits).kind, BoardHint::Kind::GaveUp);
}

}  // namespace
