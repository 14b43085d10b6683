#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "NamedCases.h"
#include "data/LevelChecks.h"
#include "mechanics/PlayBoard.h"
#include "progress/TempFolders.h"
#include "scenes/SceneSnapshot.h"

using glm::ivec3;
using enum CubeType;

namespace {

using named_cases::PrintTo;

// Every cube (cell, kind, label, reached flag), the live grid and the step count, in a fixed order.
std::vector<std::string> Describe(const PlayBoard& b) {
  std::vector<std::string> lines;
  for (Cube* cube : b.Cubes()) {
    const ivec3 cell = CellOf(cube->gameObject().position());
    const std::string& label = cube->CountText();
    lines.push_back(fmt::format("cube {} {} {} {} label {} event {}", cell.x, cell.y, cell.z, ToString(cube->cubeType),
                                label, cube->isEvent));
  }
  const int n = b.data->cubeTypeArrayCopy().Extent();
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y)
      for (int z = 0; z < n; ++z)
        if (auto kind = b.Grid({x, y, z})) lines.push_back(fmt::format("grid {} {} {} {}", x, y, z, ToString(*kind)));
  lines.push_back(fmt::format("steps {}", PlayState::instance->stepCount));
  std::sort(lines.begin(), lines.end());
  return lines;
}

struct SnapshotCase {
  const char* name;
  std::vector<Placed> cubes;
  ivec3 pick;
  ivec3 push;
};

class SceneSnapshotTest : public TempFolders, public ::testing::WithParamInterface<SnapshotCase> {
 protected:
  static void PushAndSettle(PlayBoard& b, ivec3 d) {
    b.controller->MoveToNext(d.x, d.y, d.z);
    ASSERT_TRUE(PlayState::instance->staticPredict);
    ASSERT_TRUE(b.RunUntilSettled());
  }
};

// Put back after a push, the board is the one before it, and the same push plays out the same way
// again: cubes destroyed come back, kinds changed change back, counts and reached flags return.
TEST_P(SceneSnapshotTest, PutBackBoardPlaysThePushAgainAlike) {
  const SnapshotCase& c = GetParam();
  PlayBoard b(4, c.cubes);
  ASSERT_TRUE(b.loaded);
  b.Pick(c.pick);
  ASSERT_TRUE(b.controller->nowSelectCube);
  const std::vector<std::string> before = Describe(b);
  std::optional<SceneSnapshot> snapshot = SceneSnapshot::Capture();
  ASSERT_TRUE(snapshot);

  PushAndSettle(b, c.push);
  const std::vector<std::string> after = Describe(b);
  ASSERT_NE(after, before);

  ASSERT_TRUE(snapshot->Restore(true));
  b.world.Frame();
  EXPECT_EQ(Describe(b), before);
  EXPECT_TRUE(b.controller->nowSelectCube);

  PushAndSettle(b, c.push);
  EXPECT_EQ(Describe(b), after);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SceneSnapshotTest,
    ::testing::Values(
        SnapshotCase{"OntoAFinishingPoint", {{Gold, {0, 0, 0}}, {FinishingPoint, {3, 0, 0}, "goal"}}, {0, 0, 0}, {1, 0, 0}},
        SnapshotCase{"ThroughFireBurningWood",
                     {{Gold, {0, 0, 0}}, {FireNew, {1, 0, 0}, "fire"}, {WoodNew, {3, 1, 0}, "wood"}, {Blockwood, {3, 0, 1}, "wood"}},
                     {0, 0, 0},
                     {1, 0, 0}},
        SnapshotCase{"KnockedWaterWashingGrime",
                     {{Gold, {0, 0, 0}}, {WaterNew, {1, 0, 0}, "water"}, {Grimy, {3, 1, 0}, "grime"}},
                     {0, 0, 0},
                     {1, 0, 0}},
        SnapshotCase{"LimitedGoldUsingItsLastMove", {{LimitGoldM, {0, 0, 0}, "g", CubeDirection::UP, 0, 1}}, {0, 0, 0}, {0, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Grime the wash turned into a laser trap or a portal, put back, fires and watches no more: the
// trap's beam would take the gold cube in its line, the portal's watcher would mark the grime taken.
TEST_F(TempFolders, GrimePutBackOverATrapOrAPortalNeitherFiresNorWatches) {
  struct Case {
    CubeType under;
    Placed witness;
  };
  const Case cases[] = {{LaserTrap, {Gold, {0, 1, 0}, "target"}}, {Portal, {Gold, {2, 1, 0}, "blocker"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(ToString(c.under));
    PlayBoard b(4, {{Gold, {0, 0, 0}}, {WaterNew, {1, 0, 0}, "water"}, {Grimy, {3, 1, 0}, "grime", CubeDirection::LEFT},
                    c.witness});
    ASSERT_TRUE(b.loaded);
    Cube* grime = nullptr;
    for (Cube* cube : b.Cubes())
      if (cube->cubeType == Grimy) grime = cube;
    ASSERT_NE(grime, nullptr);
    grime->originType = c.under;
    b.Pick({0, 0, 0});
    const std::vector<std::string> before = Describe(b);
    std::optional<SceneSnapshot> snapshot = SceneSnapshot::Capture();
    ASSERT_TRUE(snapshot);

    b.controller->MoveToNext(1, 0, 0);
    ASSERT_TRUE(b.RunUntilSettled());
    b.world.Frames(5);
    ASSERT_EQ(grime->cubeType, c.under);

    ASSERT_TRUE(snapshot->Restore(true));
    b.world.Frames(5);
    EXPECT_EQ(Describe(b), before);
    // The beam follows the grime's random turn and may miss the witness: it must be gone.
    EXPECT_FALSE(grime->LaserBeam);
    EXPECT_FALSE(grime->portalCollider);
  }
}

// Taken from the board and read back as a level, the board builds as it stands.
TEST_F(TempFolders, SnapshotWritesTheBoardAsALevel) {
  const std::vector<Placed> cubes{{LimitGoldM, {0, 0, 0}, "g", CubeDirection::UP, 0, 3}, {FinishingPoint, {3, 0, 0}, "goal"}};
  PlayBoard b(4, cubes);
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(0, 1, 0);
  ASSERT_TRUE(b.RunUntilSettled());
  std::optional<SceneSnapshot> snapshot = SceneSnapshot::Capture();
  ASSERT_TRUE(snapshot);
  const DataFile level = snapshot->ToLevel(PlayBoard::Level(4, cubes));
  EXPECT_EQ(LevelFaults(level), std::vector<std::string>{});
  PlayBoard copy(4, {});
  ASSERT_TRUE(copy.data->FileToDataManager(level));
  std::vector<std::string> records;
  for (const auto& group : copy.data->cubeGroupList)
    for (const CubeData& cube : group->cubeList)
      records.push_back(fmt::format("{} {} {} {} {} {}", group->groupName, cube.PosX, cube.PosY, cube.PosZ,
                                    ToString(static_cast<CubeType>(cube.cubeType)), cube.limitMoveStep));
  EXPECT_EQ(records, (std::vector<std::string>{"g 0 3 0 LimitGoldM 2", "goal 3 0 0 FinishingPoint 0"}));
}

}  // namespace
