/*
 * Pushes a gold cube through the move controller and lets the world run frame by frame until the
 * rules have answered. Each test builds a board of five, picks the cube at the origin and sends it
 * along +x, where a Soil cube further on would stop it. The push is over only when the board has
 * settled, so the closing checks on the player's turn and the board's faults come after that wait.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "events/BoardFixture.h"
#include "mechanics/PlayState.h"
#include "mechanics/BoardInvariant.h"
#include "mechanics/PlayBoard.h"
#include "progress/TempFolders.h"

using enum CubeType;

namespace {

// The rules as a real push meets them: the move engine reports, the rules answer.
class PushedRulesTest : public TempFolders {};

// The cube starts at x 0, passes the FireNew cell at x 1 and stops at x 2 before the Soil, right
// below the gold neighbour at (2, 1, 0).
TEST_F(PushedRulesTest, AGoldCubeLitOnItsWayBurnsItsNeighbourAfterItStops) {
  PlayBoard b(5, {{Gold, {0, 0, 0}}, {FireNew, {1, 0, 0}, "fire"}, {Soil, {3, 0, 0}, "rest"}, {Gold, {2, 1, 0}, "other"}});
  ASSERT_TRUE(b.loaded);
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  Cube* pushed = b.At({0, 0, 0});
  // A handle turns false once its cube is destroyed, which a raw pointer could not show.
  engine::Handle<Cube> neighbour = b.At({2, 1, 0});

  // The cube is Gold both before and after burning, so the flag is what tells a burnt-out cube
  // from one that never caught fire.
  bool lit = false;
  ASSERT_TRUE(b.world.RunUntil(
      [&] {
        lit = lit || pushed->cubeType == Fire;
        return lit && pushed->cubeType == Gold;
      },
      2.0f))
      << "the cube catches fire and burns out when it stops";
  EXPECT_EQ(pushed->gameObject().position(), glm::vec3(2, 0, 0));
  EXPECT_EQ(PlayState::instance->stepCount, 1) << "the burnt-out cube's move counts";

  // One frame short of the delay the neighbour must still stand; two frames later, one past the
  // delay, it must be gone.
  b.world.Frames(BoardFixture::FramesIn(EventManager::kFireDelay) - 1);
  EXPECT_TRUE(neighbour);
  b.world.Frames(2);
  EXPECT_FALSE(neighbour);
  EXPECT_EQ(b.Grid({2, 1, 0}), std::nullopt);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_TRUE(PlayState::instance->PlayerCanMove);
  EXPECT_EQ(BoardFaults(b.world, b.data->cubeTypeArrayCopy()), std::vector<std::string>{});
}

TEST_F(PushedRulesTest, ACubeSlidingThroughABeamIsDestroyedAndThePushEnds) {
  // The trap shares x 2 with the cube's path, and the Soil at x 4 lets the cube slide on to x 3,
  // so it has to cross that column.
  PlayBoard b(5, {{Gold, {0, 0, 0}},
                  {LaserTrap, {2, 0, 3}, "trap", CubeDirection::FRONT},
                  {Soil, {4, 0, 0}, "rest"}});
  ASSERT_TRUE(b.loaded);
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  engine::Handle<Cube> pushed = b.At({0, 0, 0});
  // Cleared by hand, so that finding it true below proves it was set again during the run.
  b.tasks->isProceeding = false;
  ASSERT_TRUE(b.world.RunUntil([&] { return !pushed; }, 2.0f));
  EXPECT_TRUE(b.tasks->isProceeding);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_TRUE(PlayState::instance->PlayerCanMove);
  EXPECT_FALSE(PlayState::instance->staticPredict);
  EXPECT_EQ(BoardFaults(b.world, b.data->cubeTypeArrayCopy()), std::vector<std::string>{});
}

}  // namespace
