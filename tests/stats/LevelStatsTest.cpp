#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCases.h"
#include "platform/Files.h"
#include "scenes/LevelStats.h"

namespace {

using named_cases::PrintTo;

const std::filesystem::path kLevels = std::filesystem::path(CUBESHIFT_ASSET_DIR).parent_path() / "tests/stats/levels";

LevelStats Measure(const std::string& file) {
  const std::optional<std::string> text = engine::ReadFile((kLevels / file).string());
  EXPECT_TRUE(text) << file;
  return MeasureLevelText(file, text.value_or(""), LevelStatsOptions{});
}

struct SearchCase {
  const char* name;
  const char* file;
  std::optional<int32_t> fewestPushes;
  int64_t states;
  double winnableShare;
  int32_t firstPushes;
  std::vector<std::string> losingFirstPushes;
};

class LevelStatsSearchTest : public ::testing::TestWithParam<SearchCase> {};

// The counts of each tiny level follow from its few cubes: a gold cube on an empty stage slides
// from wall to wall, so it only ever rests in corners or against a cube.
TEST_P(LevelStatsSearchTest, CountsTheBoardsAndWhatRemainsWinnable) {
  const SearchCase& c = GetParam();
  const LevelStats stats = Measure(c.file);
  ASSERT_TRUE(stats.Measured()) << stats.error;
  EXPECT_TRUE(stats.complete);
  EXPECT_EQ(stats.fewestPushes, c.fewestPushes);
  EXPECT_EQ(stats.states, c.states);
  EXPECT_DOUBLE_EQ(stats.winnableShare, c.winnableShare);
  EXPECT_DOUBLE_EQ(stats.winnableShareAtLeast, c.winnableShare);  // a complete search knows
  EXPECT_EQ(stats.firstPushes, c.firstPushes);
  EXPECT_EQ(stats.losingFirstPushes, c.losingFirstPushes);
}

INSTANTIATE_TEST_SUITE_P(
    TinyLevels, LevelStatsSearchTest,
    ::testing::Values(
        // The eight corners, none of them the goal in the middle.
        SearchCase{"AGoalNoSlideStopsOnLosesEveryPush", "stuck.json", std::nullopt, 8, 0.0, 3,
                   {"Gold(0,0,0)+x", "Gold(0,0,0)+y", "Gold(0,0,0)+z"}},
        SearchCase{"AnOpenStageForgivesEveryPush", "detour.json", 2, 7, 1.0, 3, {}},
        // One move: the push that misses the goal spends it.
        SearchCase{"ALimitedCubeOfOneMoveLosesByTheWrongPush", "one_move.json", 1, 3, 1.0 / 3.0, 3,
                   {"LimitGoldM(0,0,0)+y", "LimitGoldM(0,0,0)+z"}}),
    named_cases::ByName{});

struct KindCase {
  const char* name;
  const char* file;
  CubeType kind;
  std::optional<int32_t> fewestPushesAsRock;
  bool essential;
};

class LevelStatsKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(LevelStatsKindTest, CallsAKindEssentialWhenItsCubesMadeRockChangeTheLevel) {
  const KindCase& c = GetParam();
  const LevelStats stats = Measure(c.file);
  ASSERT_TRUE(stats.Measured()) << stats.error;
  const auto need = std::find_if(stats.kinds.begin(), stats.kinds.end(), [&](const KindNeed& k) { return k.kind == c.kind; });
  ASSERT_NE(need, stats.kinds.end());
  EXPECT_EQ(need->fewestPushesAsRock, c.fewestPushesAsRock);
  EXPECT_EQ(need->essential, c.essential);
}

INSTANTIATE_TEST_SUITE_P(
    TinyLevels, LevelStatsKindTest,
    ::testing::Values(KindCase{"TheCubeToBringIn", "detour.json", CubeType::Gold, std::nullopt, true},
                      KindCase{"TheGoal", "detour.json", CubeType::FinishingPoint, std::nullopt, true},
                      // A crate in a far corner stops nothing the solution needs.
                      KindCase{"ACrateOutOfTheWay", "idle_crate.json", CubeType::Obastacle, 2, false},
                      // Without the stopper's move the runner cannot stop on the goal.
                      KindCase{"TheStopper", "stopper_first.json", CubeType::LimitGoldM, std::nullopt, true}),
    named_cases::ByName{});

TEST(LevelStatsTest, RockItselfIsNoKindToWeigh) {
  const LevelStats stats = Measure("idle_crate.json");
  for (const KindNeed& need : stats.kinds) EXPECT_NE(need.kind, CubeType::Soil);
}

struct ChainCase {
  const char* name;
  const char* file;
  std::string first, second;
  bool firstThenSecond, secondThenFirst, matters;
};

class LevelStatsChainTest : public ::testing::TestWithParam<ChainCase> {};

TEST_P(LevelStatsChainTest, TriesBothOrdersOfTwoChains) {
  const ChainCase& c = GetParam();
  const LevelStats stats = Measure(c.file);
  ASSERT_TRUE(stats.chains);
  EXPECT_EQ(stats.chains->first, c.first);
  EXPECT_EQ(stats.chains->second, c.second);
  EXPECT_EQ(stats.chains->winsFirstThenSecond, c.firstThenSecond);
  EXPECT_EQ(stats.chains->winsSecondThenFirst, c.secondThenFirst);
  EXPECT_EQ(stats.chains->Matters(), c.matters);
}

INSTANTIATE_TEST_SUITE_P(
    TinyLevels, LevelStatsChainTest,
    ::testing::Values(ChainCase{"TwoCubesOnTheirOwnGoals", "two_goals.json", "Left", "Right", true, true, false},
                      // The runner stops on the goal only against the stopper's new place.
                      ChainCase{"AStopperThatMustMoveFirst", "stopper_first.json", "Stopper", "Runner", true, false,
                                true}),
    named_cases::ByName{});

TEST(LevelStatsTest, OneGroupPushedIsNoPairOfChains) { EXPECT_FALSE(Measure("detour.json").chains); }

TEST(LevelStatsTest, TheOccupancyIsCubesOverCells) {
  const LevelStats stats = Measure("idle_crate.json");
  EXPECT_EQ(stats.cubes, 4);
  EXPECT_EQ(stats.cells, 64);
  EXPECT_DOUBLE_EQ(stats.Occupancy(), 4.0 / 64.0);
}

// The same pushes turned or mirrored are one shape.
TEST(LevelStatsTest, TheShapeOfASolutionIsTheSameUnderTheStagesSymmetries) {
  EXPECT_EQ(Measure("detour.json").shape, "Gold.1+x Gold.1+y");
  EXPECT_EQ(Measure("two_goals.json").shape, "Gold.1+x Gold.2+x");
}

// A countdown of 2 s against one cursor step, a pick-up and a push after 5 s of reading.
TEST(LevelStatsTest, ACountdownIsWeighedAgainstTheWinAtASteadyPace) {
  const std::optional<std::string> text =
      engine::ReadFile((std::filesystem::path(CUBESHIFT_ASSET_DIR).parent_path() / "tests/replay/levels/countdown.json").string());
  ASSERT_TRUE(text);
  const LevelStats stats = MeasureLevelText("countdown.json", *text, LevelStatsOptions{});
  ASSERT_TRUE(stats.countdown);
  EXPECT_EQ(stats.countdown->seconds, 2);
  EXPECT_NEAR(stats.countdown->playedSeconds, 5.0 + 0.4 + 0.4 + 1.0, 1e-9);
  EXPECT_TRUE(stats.countdown->Binds());
  EXPECT_FALSE(Measure("detour.json").countdown);
}

TEST(LevelStatsTest, TextThatIsNoLevelGetsItsReason) {
  const LevelStats stats = MeasureLevelText("broken.json", "{\"stageSize\": 40}", LevelStatsOptions{});
  EXPECT_FALSE(stats.Measured());
  EXPECT_NE(stats.error.find("not a playable level"), std::string::npos) << stats.error;
}

// Cut short, the boards never played may or may not lead to a win: the share lies between the two.
TEST(LevelStatsTest, ASearchCutShortGivesTheWinnableShareAsARange) {
  const std::optional<std::string> text = engine::ReadFile((kLevels / "stopper_first.json").string());
  ASSERT_TRUE(text);
  LevelStatsOptions options;
  options.maxStates = 40;
  const LevelStats stats = MeasureLevelText("stopper_first.json", *text, options);
  ASSERT_TRUE(stats.Measured()) << stats.error;
  EXPECT_FALSE(stats.complete);
  EXPECT_LT(stats.winnableShareAtLeast, stats.winnableShare);
}

}  // namespace
