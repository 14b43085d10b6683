/*
 * Checks how won levels are ranked by time or by steps, and how many stars a result earns against
 * its targets. The ranking tests share one list and compare only the level numbers that come back,
 * in order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/ProgressRecords.h"

namespace {

LevelRecord Won(int32_t level, float time, int32_t steps) {
  LevelRecord record(level);
  record.starsGet = 1;
  record.timeUsed = time;
  record.stepUsed = steps;
  return record;
}

std::vector<int32_t> Levels(const std::vector<LevelRecord>& records) {
  std::vector<int32_t> levels;
  for (const LevelRecord& record : records) levels.push_back(record.levelNum);
  return levels;
}

// Level 2 is not won. Levels 1 and 4 tie on time, and 3 and 5 on both values, so every tie-break
// is reached.
const std::vector<LevelRecord> kRecords{Won(1, 30.0f, 4), LevelRecord(2), Won(3, 12.0f, 9), Won(4, 30.0f, 3),
                                        Won(5, 12.0f, 9)};

}  // namespace

TEST(RankedRecords, ByTimeTheFastestFirstThenFewerStepsThenTheLowerLevel) {
  // Levels 3 and 5 tie at 12 s and 9 steps, so the lower number leads. At 30 s, level 4's 3 steps
  // beat level 1's 4.
  EXPECT_EQ(Levels(RankedRecords(kRecords, RecordOrder::Time)), (std::vector<int32_t>{3, 5, 4, 1}));
}

TEST(RankedRecords, ByStepsTheFewestFirstThenTheFasterThenTheLowerLevel) {
  EXPECT_EQ(Levels(RankedRecords(kRecords, RecordOrder::Steps)), (std::vector<int32_t>{4, 1, 3, 5}));
}

TEST(RankedRecords, LevelsNeverWonAreLeftOut) {
  EXPECT_TRUE(RankedRecords({LevelRecord(1), LevelRecord(2)}, RecordOrder::Time).empty());
}

TEST(StarTargets, EachTargetMetAddsAStarAndAMissingTargetGivesIt) {
  const StarTargets targets{50.0f, 3.0f};
  EXPECT_EQ(targets.StarsFor(60.0f, 9), 1);
  EXPECT_EQ(targets.StarsFor(50.0f, 9), 2) << "the time exactly met";
  EXPECT_EQ(targets.StarsFor(60.0f, 3), 2);
  EXPECT_EQ(targets.StarsFor(10.0f, 1), 3);
  EXPECT_EQ((StarTargets{0.0f, 3.0f}).StarsFor(999.0f, 9), 2) << "no time target: its star comes with the win";
}
