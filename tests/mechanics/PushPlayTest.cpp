/*
 * Drives a board from key press to rest: a cube is picked up and pushed, frames run until nothing
 * moves, and then the cubes, the live grid and the step count are compared. The select key acts at
 * the cursor, so Walk comes first where the cube is not in the cursor's starting cell. A pushed
 * cube stays held, which is why a push back needs no second pick.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mechanics/BoardInvariant.h"
#include "mechanics/PlayState.h"
#include "mechanics/PlayBoard.h"
#include "progress/TempFolders.h"

using engine::KeyCode;
using glm::ivec3;
using enum CubeType;

// Whole levels played with the keyboard through the frame loop: the cursor is walked to a cube,
// the cube is picked up with the select key and pushed with the direction keys.
class PushPlayTest : public TempFolders {
 protected:
  // Steps the cursor to the cell one key press at a time.
  static void Walk(PlayBoard& b, ivec3 to) {
    // Ten presses an axis are more than the four that cross a board of 5, so a cursor that is
    // stuck ends the loop and fails the check below instead of hanging.
    for (int axis = 0; axis < 3; ++axis)
      for (int guard = 0; guard < 10; ++guard) {
        const int at = static_cast<int>(b.board.player->position()[axis]);
        if (at == to[axis]) break;
        ivec3 d(0);
        d[axis] = to[axis] > at ? 1 : -1;
        b.Press(PlayBoard::KeyToward(d));
      }
    ASSERT_EQ(CellOf(b.board.player->position()), to);
  }

  static void PushAndSettle(PlayBoard& b, ivec3 d) {
    b.Push(d);
    // Checked before the wait: a push that planned nothing leaves a still board, which could pass
    // for a settled one.
    ASSERT_TRUE(PlayState::instance->staticPredict);
    ASSERT_TRUE(b.RunUntilSettled());
    EXPECT_TRUE(PlayState::instance->PlayerCanMove);
    EXPECT_EQ(BoardFaults(b.world, b.data->cubeTypeArrayCopy()), std::vector<std::string>{});
  }
};

TEST_F(PushPlayTest, GroupSlidesTogether) {
  // The soil at x = 4 stops the wood from 1 at 3, and the wood from 0 halts behind it at 2. The
  // gold has its row to itself and reaches the edge at 4, so the members travel different
  // distances.
  PlayBoard b(5, {{Gold, {0, 0, 2}}, {WoodNew, {0, 1, 2}}, {WoodNew, {1, 1, 2}}, {Soil, {4, 1, 2}, "rock"}});
  Walk(b, {0, 0, 2});
  b.Press(KeyCode::Space);
  ASSERT_EQ(PlayState::instance->WoodCubes.size(), 2u);
  PushAndSettle(b, {1, 0, 0});
  EXPECT_TRUE(b.At({4, 0, 2}, Gold));
  EXPECT_TRUE(b.At({2, 1, 2}, WoodNew));
  EXPECT_TRUE(b.At({3, 1, 2}, WoodNew));
  EXPECT_EQ(b.Grid({0, 1, 2}), std::nullopt);
  EXPECT_EQ(PlayState::instance->stepCount, 1);
  // Back again: the group follows.
  PushAndSettle(b, {-1, 0, 0});
  EXPECT_TRUE(b.At({0, 0, 2}, Gold));
  EXPECT_TRUE(b.At({0, 1, 2}, WoodNew));
  EXPECT_TRUE(b.At({1, 1, 2}, WoodNew));
  EXPECT_EQ(PlayState::instance->stepCount, 2);
}

TEST_F(PushPlayTest, KnockedWaterWashesTheGrimeWhereItStops) {
  // The gold stops at x = 1, beside the water, which runs on from 2 to the edge at 4, right under
  // the grime.
  PlayBoard b(5, {{Gold, {0, 0, 0}}, {WaterNew, {2, 0, 0}, "w"}, {Grimy, {4, 1, 0}, "dirt"}});
  b.Press(KeyCode::Space);
  PushAndSettle(b, {1, 0, 0});
  EXPECT_TRUE(b.At({1, 0, 0}, Gold));
  EXPECT_EQ(b.At({4, 0, 0}), nullptr);  // the water vanished where it stopped
  EXPECT_EQ(b.At({4, 1, 0})->cubeType, Soil);
  EXPECT_EQ(b.Grid({4, 1, 0}), Soil);
}

TEST_F(PushPlayTest, PortalCarriesTheCubeThereAndBack) {
  PlayBoard b(5, {{Gold, {0, 0, 0}},
                  {Portal, {2, 0, 0}, "p", CubeDirection::LEFT, 0},
                  {Portal, {2, 2, 0}, "p", CubeDirection::RIGHT, 1}});
  b.Press(KeyCode::Space);
  // The path is 1, in at the portal at (2, 0, 0), out at its twin (2, 2, 0), then 3 and 4 in the
  // upper row.
  PushAndSettle(b, {1, 0, 0});
  EXPECT_TRUE(b.At({4, 2, 0}, Gold));
  EXPECT_EQ(CellOf(b.board.player->position()), ivec3(4, 2, 0));
  PushAndSettle(b, {-1, 0, 0});
  EXPECT_TRUE(b.At({0, 0, 0}, Gold));
  EXPECT_EQ(PlayState::instance->stepCount, 2);
}

TEST_F(PushPlayTest, GoldRestsOnTheFinishingPointAndLeavesIt) {
  PlayBoard b(5, {{Gold, {0, 3, 0}}, {Soil, {4, 3, 0}, "rock"}, {FinishingPoint, {3, 3, 0}, "goal"}});
  Walk(b, {0, 3, 0});
  b.Press(KeyCode::Space);
  PushAndSettle(b, {1, 0, 0});
  // The kind is given because the gold cube now shares this cell. The pointer is used again after
  // the second push, when the gold has left.
  Cube* point = b.At({3, 3, 0}, FinishingPoint);
  EXPECT_TRUE(b.At({3, 3, 0}, Gold));
  EXPECT_TRUE(point->isEvent);
  EXPECT_TRUE(b.tasks->isProceeding);
  PushAndSettle(b, {-1, 0, 0});
  EXPECT_FALSE(point->isEvent);
  EXPECT_EQ(b.Grid({3, 3, 0}), FinishingPoint);
  EXPECT_TRUE(b.At({0, 3, 0}, Gold));
}

TEST_F(PushPlayTest, CubeLitByAFireSourceBurnsWhatStopsIt) {
  PlayBoard b(5, {{Gold, {0, 0, 0}}, {FireNew, {1, 0, 0}, "fire"}, {WoodNew, {4, 0, 0}, "other"}});
  b.Press(KeyCode::Space);
  PushAndSettle(b, {1, 0, 0});
  EXPECT_EQ(b.At({3, 0, 0})->cubeType, Gold);  // it burnt out again when it stopped
  EXPECT_EQ(b.At({4, 0, 0}), nullptr);
  EXPECT_EQ(b.Grid({4, 0, 0}), std::nullopt);
  EXPECT_EQ(b.Grid({1, 0, 0}), FireNew);
  EXPECT_EQ(PlayState::instance->stepCount, 1);
}
