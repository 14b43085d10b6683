/*
 * Checks the consistency faults reported for a level. Each case starts from a new SoundLevel,
 * spoils one thing in it and compares the complete fault list, so a missing, extra or reworded
 * fault fails the test. The unspoiled level must give an empty list, or the other cases would
 * prove nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "NamedCases.h"
#include "data/LevelChecks.h"

namespace {

using named_cases::PrintTo;

CubeData Record(int x, int y, int z, CubeType kind, CubeDirection direction = CubeDirection::UP, int portal = 0) {
  CubeData record;
  record.PosX = x;
  record.PosY = y;
  record.PosZ = z;
  record.cubeType = static_cast<int32_t>(kind);
  record.cubeDirection = static_cast<int32_t>(direction);
  record.portalArrayIndex = portal;
  record.CubeGroupName = "g";
  return record;
}

void AddPortal(DataFile& level, CubeData portal) {
  level.cubeGroupList.front()->cubeList.push_back(portal);
  // Writes the portal's cell at i, 10 + i and 20 + i as well, so the cube and portalPosition
  // agree. Index 1 fills entries 1, 11 and 21.
  const auto i = static_cast<size_t>(portal.portalArrayIndex);
  level.portalPosition[i] = portal.PosX;
  level.portalPosition[10 + i] = portal.PosY;
  level.portalPosition[20 + i] = portal.PosZ;
}

// A 4-stage with a gold cube, a pair of portals facing into the stage and a batch on the group.
DataFile SoundLevel() {
  DataFile level;
  level.stageSize = 4;
  level.cubeGroupList.push_back(std::make_shared<CubeGroup>("g"));
  level.cubeGroupList.front()->cubeList.push_back(Record(0, 0, 0, CubeType::Gold));
  // Portal 0 at (3, 0, 0) faces left, so its exit is (2, 0, 0). It becomes cubeList[1], after the
  // gold cube, and a case below relies on that position.
  AddPortal(level, Record(3, 0, 0, CubeType::Portal, CubeDirection::LEFT, 0));
  AddPortal(level, Record(0, 3, 3, CubeType::Portal, CubeDirection::RIGHT, 1));
  level.batchFlow.startBatch->batchContentList.push_back(std::make_shared<BatchContent>("g"));
  return level;
}

struct FaultCase {
  const char* name;
  std::function<void(DataFile&)> spoil;
  std::vector<std::string> faults;
};

class LevelChecksTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(LevelChecksTest, NamesEachFault) {
  DataFile level = SoundLevel();
  GetParam().spoil(level);
  EXPECT_EQ(LevelFaults(level), GetParam().faults);
}

// Portals pair as 0 with 1 and 4 with 5, so a lone portal 4 misses its twin 5. Turning portal 0 to
// the right moves its exit from (2, 0, 0) to (4, 0, 0), off a stage whose cells run from 0 to 3.
// PortalPlacedElsewhere changes the listed x and leaves the cube where it is.
INSTANTIATE_TEST_SUITE_P(
    Levels, LevelChecksTest,
    ::testing::Values(
        FaultCase{"Sound", [](DataFile&) {}, {}},
        FaultCase{"CubeOutsideTheStage",
                  [](DataFile& l) { l.cubeGroupList.front()->cubeList.push_back(Record(4, 0, 0, CubeType::Soil)); },
                  {"the cube at (4, 0, 0) of group \"g\" is outside the stage"}},
        FaultCase{"PortalWithoutATwin",
                  [](DataFile& l) { AddPortal(l, Record(2, 2, 2, CubeType::Portal, CubeDirection::UP, 4)); },
                  {"portal 4 has no twin 5"}},
        FaultCase{"TwoPortalsOfOneIndex",
                  [](DataFile& l) { AddPortal(l, Record(2, 2, 2, CubeType::Portal, CubeDirection::UP, 1)); },
                  {"two portals have the index 1"}},
        FaultCase{"ExitOffTheStage",
                  [](DataFile& l) { l.cubeGroupList.front()->cubeList[1].cubeDirection = static_cast<int32_t>(CubeDirection::RIGHT); },
                  {"the exit of portal 0 lies outside the stage"}},
        FaultCase{"PortalPlacedElsewhere", [](DataFile& l) { l.portalPosition[0] = 2; },
                  {"the level places portal 0 at (2, 0, 0), but it stands at (3, 0, 0)"}},
        FaultCase{"BatchOfAMissingGroup",
                  [](DataFile& l) { l.batchFlow.endBatch->batchContentList.push_back(std::make_shared<BatchContent>("h")); },
                  {"the end batch names the group \"h\", which the level does not have"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
