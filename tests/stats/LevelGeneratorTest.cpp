/*
 * Checks GenerateLevels, which searches for levels near given targets, along with TargetDistance,
 * which scores them, and GeneratorFaults, which refuses impossible options. The tests start from
 * the options of Small, kept tiny so that the search is quick, and change only what a case needs.
 * Generated levels are written out, read back and measured again, so the reported statistics must
 * hold for the file and not just for the level in memory. Lower scores are better, and the results
 * come sorted by them.
 */
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NamedCases.h"
#include "data/LevelReader.h"
#include "data/LevelWriter.h"
#include "scenes/LevelGenerator.h"

namespace {

using named_cases::PrintTo;

// Four cubes on a stage of 3 x 3 x 3 = 27 cells. Several tests lean on these numbers: the targets
// of 2 pushes, 20 states and forgiveness 1.0 are repeated by hand in the distance test, and the
// cube count matters to the fault cases.
GeneratorOptions Small() {
  GeneratorOptions options;
  options.stageSize = 3;
  options.kinds = {{CubeType::Gold, 1}, {CubeType::Soil, 2}, {CubeType::FinishingPoint, 1}};
  options.targetPushes = 2;
  options.targetStates = 20;
  options.targetForgiveness = 1.0;
  options.count = 2;
  options.placements = 6;
  options.improvements = 4;
  return options;
}

// Levels are compared by the text that would be saved, so a difference shows only if it reaches
// the file.
std::vector<std::string> Texts(const std::vector<GeneratedLevel>& levels) {
  std::vector<std::string> texts;
  for (const GeneratedLevel& level : levels) texts.push_back(WriteLevelFile(level.level));
  return texts;
}

TEST(LevelGeneratorTest, TheSameSeedGivesTheSameLevels) {
  const std::vector<std::string> first = Texts(GenerateLevels(Small()));
  // Two empty lists would be equal, so the comparison proves something only once a level was
  // found.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Texts(GenerateLevels(Small())), first);
}

// What is written reads back as a level that plays as it was measured.
TEST(LevelGeneratorTest, WritesPlayableLevelsNearestTheTargetsFirst) {
  const std::vector<GeneratedLevel> levels = GenerateLevels(Small());
  ASSERT_FALSE(levels.empty());
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelReadResult read = ReadPlayableLevelFile(WriteLevelFile(levels[i].level));
    ASSERT_TRUE(read.file) << read.error;
    // Measured with the same options as the generator used; other search limits could give other
    // counts for the same level.
    const LevelStats again = MeasureBoards("again", *read.file, Small().measure);
    EXPECT_EQ(again.fewestPushes, levels[i].stats.fewestPushes);
    EXPECT_EQ(again.states, levels[i].stats.states);
    EXPECT_DOUBLE_EQ(levels[i].score, TargetDistance(levels[i].stats, Small()));
    // The first level has none before it to compare with. Equal scores are allowed.
    if (i > 0) {
      EXPECT_LE(levels[i - 1].score, levels[i].score);
    }
  }
}

// A gold cube and a goal on a small stage: some placement lets one push win.
TEST(LevelGeneratorTest, FindsALevelOfTheTargetLength) {
  GeneratorOptions options = Small();
  options.kinds = {{CubeType::Gold, 1}, {CubeType::FinishingPoint, 1}};
  options.targetPushes = 1;
  options.targetStates = 8;
  options.placements = 20;
  options.improvements = 10;
  const std::vector<GeneratedLevel> levels = GenerateLevels(options);
  ASSERT_FALSE(levels.empty());
  // The first result is the one nearest the targets, so it is the one that must have the length
  // asked for.
  EXPECT_EQ(levels.front().stats.fewestPushes, 1);
}

TEST(LevelGeneratorTest, ALevelWithoutAWinIsFarthestFromAnyTarget) {
  LevelStats stuck;
  // Freshly made statistics hold no fewest pushes, which stands for a level without a win.
  // Infinity puts such a level behind whatever has a finite distance.
  EXPECT_EQ(TargetDistance(stuck, Small()), std::numeric_limits<double>::infinity());
  // The three values set here equal the targets of Small, 2 pushes, 20 states and a share of 1.0,
  // so nothing is left to add and the distance is exactly 0.
  stuck.fewestPushes = 2;
  stuck.states = 20;
  stuck.winnableShare = 1.0;
  EXPECT_EQ(TargetDistance(stuck, Small()), 0.0);
}

struct FaultCase {
  const char* name;
  // Breaks one thing in options that are otherwise accepted, so that the fault reported comes from
  // this change.
  std::function<void(GeneratorOptions&)> change;
  const char* says;
};

class GeneratorFaultTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(GeneratorFaultTest, RefusesOptionsThatCannotMakeALevel) {
  const FaultCase& c = GetParam();
  GeneratorOptions options = Small();
  c.change(options);
  const std::optional<std::string> fault = GeneratorFaults(options);
  // An empty optional means no fault, so this must hold before the text is read through the
  // pointer below.
  ASSERT_TRUE(fault);
  EXPECT_NE(fault->find(c.says), std::string::npos) << *fault;
}

// Shows that the base of the fault cases is accepted; otherwise they could pass because of a fault
// they did not make.
TEST(GeneratorFaultTest, TakesOptionsThatCanMakeALevel) { EXPECT_EQ(GeneratorFaults(Small()), std::nullopt); }

// A stage of 2 has 8 cells, room enough for the four cubes, so that case fails on the size itself.
// The 30 added blocks make 34 cubes for 27 cells. Pushing a kind that is already listed adds a
// second entry for it and leaves the first as it is.
INSTANTIATE_TEST_SUITE_P(
    Options, GeneratorFaultTest,
    ::testing::Values(
        FaultCase{"AStageTooSmall", [](auto& o) { o.stageSize = 2; }, "stage size"},
        FaultCase{"NoGoal", [](auto& o) { o.kinds = {{CubeType::Gold, 1}}; }, "no goal"},
        FaultCase{"NothingToPush", [](auto& o) { o.kinds = {{CubeType::Soil, 1}, {CubeType::FinishingPoint, 1}}; },
                  "no cube to push"},
        FaultCase{"APortalWithoutItsTwin", [](auto& o) { o.kinds.push_back({CubeType::Portal, 1}); }, "twins"},
        FaultCase{"MoreCubesThanCells", [](auto& o) { o.kinds.push_back({CubeType::Soil, 30}); }, "more cubes than cells"},
        FaultCase{"ANoughtCount", [](auto& o) { o.kinds.push_back({CubeType::Soil, 0}); }, "above 0"},
        FaultCase{"AForgivenessAboveOne", [](auto& o) { o.targetForgiveness = 1.5; }, "forgiveness"}),
    named_cases::ByName{});

}  // namespace
