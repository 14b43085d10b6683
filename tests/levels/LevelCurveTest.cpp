/*
 * Tests the curve's rules on made-up measurements first and then applies them to real level files.
 * A sixty-level collection that satisfies each rule is the base; every broken case spoils one
 * aspect of a fresh copy, and all the rules run over it to show that just the named one reacts.
 * The last test measures the files of a folder and prints each rule's faults, or skips itself when
 * fewer than sixty consecutive levels are there.
 */
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "NamedCases.h"
#include "levels/LevelCurve.h"
#include "platform/Files.h"

namespace {

using named_cases::PrintTo;
namespace fs = std::filesystem;

// Sixty levels that keep the curve: each new kind alone and needed, lengths rising within their
// chapters, a losing first push everywhere, half the boards winnable, every solution its own.
std::vector<LevelStats> ACollectionOnTheCurve() {
  const CubeType introduced[] = {CubeType::Soil, CubeType::LimitGoldM, CubeType::WoodNew, CubeType::WaterNew,
                                 CubeType::Grimy, CubeType::FireNew, CubeType::Portal, CubeType::LaserTrap};
  std::vector<LevelStats> levels(60);
  // The list grows as the loop runs and is copied into each level, so a kind stays present in all
  // levels after the one that brought it in.
  std::vector<KindNeed> kinds{{CubeType::Gold, std::nullopt, true}, {CubeType::FinishingPoint, std::nullopt, true}};
  for (size_t i = 0; i < levels.size(); ++i) {
    LevelStats& level = levels[i];
    level.name = fmt::format("{}.json", i + 1);
    const int chapter = static_cast<int>(i / 20);
    // The chapter counts from 0 here, unlike level_curve::Chapter. Lengths cycle through 2-6, 5-10
    // and 12-20; starting the last chapter at 12 satisfies both its own minimum of 8 and the 12 of
    // the last ten levels.
    level.fewestPushes = chapter == 0 ? 2 + static_cast<int>(i % 5) : chapter == 1 ? 5 + static_cast<int>(i % 6) : 12 + static_cast<int>(i % 9);
    level.losingFirstPushes = {"Gold(0,0,0)+x"};
    level.winnableShare = 0.5;
    // Entry k is due at index 3k + 1, so no two kinds share a level. Soil at index 1 is passed
    // over, LimitGoldM comes in at index 4 (level 5) and LaserTrap at index 22 (level 23). The
    // bound is checked before the array is read.
    if (i % 3 == 1 && i / 3 < std::size(introduced) && introduced[i / 3] != CubeType::Soil)
      kinds.push_back({introduced[i / 3], std::nullopt, true});
    level.kinds = kinds;
    // The index makes every shape different, as LikenessFaults compares whole strings.
    level.shape = fmt::format("Gold.1+x Gold.1+y #{}", i);
  }
  return levels;
}

// The rule must match a name in level_curve::Rules() exactly, or the case fails.
struct BrokenCase {
  const char* name;
  std::function<void(std::vector<LevelStats>&)> break_;
  const char* rule;  // the one rule that fails
};

class LevelCurveRuleTest : public ::testing::TestWithParam<BrokenCase> {};

TEST(LevelCurveRuleTest, ACollectionOnTheCurveBreaksNoRule) {
  for (const level_curve::Rule& rule : level_curve::Rules())
    EXPECT_EQ(rule.faults(ACollectionOnTheCurve()), std::vector<std::string>{}) << rule.name;
}

// The comparison works both ways: the named rule must report something and every other rule must
// stay silent. A new case therefore has to spoil the collection without touching a second rule.
TEST_P(LevelCurveRuleTest, ACollectionOffTheCurveBreaksTheRuleItIgnores) {
  const BrokenCase& c = GetParam();
  std::vector<LevelStats> levels = ACollectionOnTheCurve();
  c.break_(levels);
  for (const level_curve::Rule& rule : level_curve::Rules())
    EXPECT_EQ(rule.faults(levels).empty(), std::string(rule.name) != c.rule) << rule.name;
}

// The lambdas use indices, not level numbers: l[55] is level 56, where 11 pushes would suit the
// chapter's minimum of 8 but not the 12 asked of the last ten.
INSTANTIATE_TEST_SUITE_P(
    Collections, LevelCurveRuleTest,
    ::testing::Values(
        BrokenCase{"AFirstChapterLevelOfSevenPushes", [](auto& l) { l[3].fewestPushes = 7; }, "ShortestSolutionsRiseByChapter"},
        BrokenCase{"ASecondChapterLevelOfFourPushes", [](auto& l) { l[25].fewestPushes = 4; }, "ShortestSolutionsRiseByChapter"},
        BrokenCase{"OneOfTheLastTenOfElevenPushes", [](auto& l) { l[55].fewestPushes = 11; }, "ShortestSolutionsRiseByChapter"},
        BrokenCase{"ALevelWithoutAWin", [](auto& l) { l[30].fewestPushes.reset(); }, "ShortestSolutionsRiseByChapter"},
        BrokenCase{"HalfTheLevelsFromTenOnForgiveEveryFirstPush",
                   [](auto& l) {
                     // Clears 26 of the 51 counted levels and leaves 25 tempting, just too few;
                     // clearing one less would still pass.
                     for (size_t i = 9; i < 35; ++i) l[i].losingFirstPushes.clear();
                   },
                   "MostLevelsFromTenOnTemptWithALosingPush"},
        BrokenCase{"ALastChapterLevelMostlyWinnable", [](auto& l) { l[45].winnableShare = 0.71; },
                   "TheLastChapterForgivesAtMostSeventyPercent"},
        BrokenCase{"TwoKindsComingInTogether",
                   [](auto& l) {
                     // Obastacle is new at index 40 and so is Blockwood, added below, which makes
                     // two fresh kinds in one level. Both are essential, so only their coming
                     // together is at fault.
                     for (size_t i = 40; i < 60; ++i) l[i].kinds.push_back({CubeType::Obastacle, std::nullopt, true});
                     l[40].kinds.push_back({CubeType::Blockwood, std::nullopt, true});
                   },
                   "EachKindComesInAloneWhereItIsEssential"},
        BrokenCase{"AKindComingInWhereItIsNotNeeded",
                   [](auto& l) {
                     l[40].kinds.push_back({CubeType::Obastacle, 8, false});
                     // Being essential in later levels does not help, because the rule looks at
                     // the first appearance only.
                     for (size_t i = 41; i < 60; ++i) l[i].kinds.push_back({CubeType::Obastacle, std::nullopt, true});
                   },
                   "EachKindComesInAloneWhereItIsEssential"},
        BrokenCase{"TwoLevelsWonAlike", [](auto& l) { l[12].shape = l[47].shape; }, "NoTwoLevelsAreWonAlike"},
        BrokenCase{"ACountdownWithTimeToSpare", [](auto& l) { l[18].countdown = CountdownSlack{60, 10.0}; },
                   "CountdownsAndRandomDropsBind"},
        BrokenCase{"RandomDropsThatChangeNothing", [](auto& l) { l[19].drops = DropsEffect{l[19].fewestPushes, false}; },
                   "CountdownsAndRandomDropsBind"},
        BrokenCase{"ALevelThatDoesNotLoad", [](auto& l) { l[7].error = "not a playable level"; }, "EveryLevelIsMeasured"}),
    named_cases::ByName{});

// The folder the curve is checked on: CUBESHIFT_CURVE_LEVELS when set, else the shipped levels.
fs::path CurveFolder() {
  // A variable set to an empty string still counts as set and makes the paths relative to the
  // working directory.
  const char* folder = std::getenv("CUBESHIFT_CURVE_LEVELS");
  return folder ? fs::path(folder) : fs::path(CUBESHIFT_ASSET_DIR) / "Levels(Release)";
}

// Measured once for all the rules, with a cap on the boards of each search (a search cut short
// only makes a level look more forgiving than it is, never less) and no time limit, so the result
// does not hang on the machine's speed.
TEST(ShippedLevelCurve, TheCollectionKeepsEveryRuleOfTheCurve) {
  const fs::path folder = CurveFolder();
  // Files are counted up from 1.json to the first gap, so a missing 30.json leaves 29 files and
  // the test is skipped. Levels beyond the sixtieth are measured too.
  std::vector<fs::path> files;
  while (fs::exists(folder / fmt::format("{}.json", files.size() + 1))) files.push_back(folder / fmt::format("{}.json", files.size() + 1));
  if (files.size() < 60)
    GTEST_SKIP() << folder << " holds levels 1-" << files.size()
                 << "; the curve is checked once it holds the sixty levels of the three chapters";
  LevelStatsOptions options;
  options.maxStates = 100000;
  options.timeLimitSeconds = 1e6;
  std::vector<LevelStats> levels;
  for (const fs::path& file : files) {
    const std::optional<std::string> text = engine::ReadFile(file.string());
    // An unreadable file goes in as empty text rather than being dropped, since the rules take the
    // level number from the position in the list.
    levels.push_back(MeasureLevelText(file.filename().string(), text.value_or(""), options));
  }
  for (const level_curve::Rule& rule : level_curve::Rules()) {
    const std::vector<std::string> faults = rule.faults(levels);
    EXPECT_TRUE(faults.empty()) << rule.name << ":\n  " << fmt::format("{}", fmt::join(faults, "\n  "));
  }
}

}  // namespace
