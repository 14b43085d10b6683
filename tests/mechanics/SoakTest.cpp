/*
 * Plays seeded random games to find rule combinations that single-rule tests do not reach. Each
 * round picks a movable cube at random, pushes it in a random direction through the controller,
 * waits for rest and compares the grid with the objects. The board must be at rest before the
 * first push and between pushes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "mechanics/BoardInvariant.h"
#include "mechanics/PlayBoard.h"
#include "progress/TempFolders.h"

using glm::ivec3;
using enum CubeType;

// Long runs of random pushes on a board holding every rule at once: after each push has settled,
// the live grid must still describe the board, and no push may hang.
class SoakTest : public TempFolders, public ::testing::WithParamInterface<unsigned> {
 protected:
  // Cells run from 0 to 5 on the board of 6, and each record has a cell of its own at the start.
  static std::vector<Placed> EveryRule() {
    return {
        {Gold, {0, 0, 0}, "a"},
        {WoodNew, {0, 1, 0}, "a"},
        {Blockwood, {1, 1, 0}, "a"},
        {LimitGoldM, {5, 0, 5}, "b", CubeDirection::UP, 0, 4},
        {Gold, {2, 2, 2}, "c"},
        {WoodNew, {2, 3, 2}, "c"},
        {WaterNew, {3, 0, 0}, "w"},
        {WaterNew, {3, 0, 2}, "w"},
        {Grimy, {4, 0, 3}, "dirt"},
        {Grimy, {1, 0, 4}, "dirt"},
        {Soil, {5, 2, 2}, "rock"},
        {Obastacle, {0, 3, 5}, "rock"},
        {FireNew, {2, 0, 5}, "fire"},
        {FinishingPoint, {5, 0, 0}, "goal"},
        {FinishingPoint, {0, 5, 5}, "goal"},
        {FinishingPoint, {1, 0, 3}, "goal"},  // in the first portal's exit
        {Portal, {0, 0, 3}, "p", CubeDirection::RIGHT, 0},
        {Portal, {5, 4, 1}, "p", CubeDirection::LEFT, 1},
        {LaserTrap, {4, 5, 4}, "laser", CubeDirection::LEFT},
    };
  }

  // Collected anew for every push, since cubes can vanish or change kind during play and an older
  // list could hold pointers to cubes that are gone.
  static std::vector<Cube*> Movable(const PlayBoard& b) {
    std::vector<Cube*> found;
    for (Cube* cube : b.Cubes())
      if (cube->canMove) found.push_back(cube);
    return found;
  }
};

TEST_P(SoakTest, RandomPushesKeepTheGridTrue) {
  static constexpr ivec3 kDirections[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // The standard fixes the output of mt19937, so a seed names the same sequence everywhere. Taking
  // the remainder directly keeps that, where a library distribution could differ between
  // implementations.
  std::mt19937 random(GetParam());
  PlayBoard b(6, EveryRule());
  ASSERT_TRUE(b.loaded);
  ASSERT_TRUE(b.RunUntilSettled());
  for (int push = 0; push < 60; ++push) {
    const std::vector<Cube*> movable = Movable(b);
    // With nothing left to move the run ends early and passes.
    if (movable.empty()) break;
    Cube* cube = movable[random() % movable.size()];
    const ivec3 cell = CellOf(cube->gameObject().position());
    const ivec3 d = kDirections[random() % 6];
    SCOPED_TRACE(fmt::format("push {}: the {} at ({}, {}, {}) toward ({}, {}, {})", push, ToString(cube->cubeType),
                             cell.x, cell.y, cell.z, d.x, d.y, d.z));
    // SelectCube also picks up, so it is called only while something is held.
    if (b.controller->nowSelectCube) b.controller->SelectCube();  // drop what is held
    b.Pick(cell);
    b.controller->MoveToNext(d.x, d.y, d.z);
    ASSERT_TRUE(b.RunUntilSettled(30.0f));
    ASSERT_EQ(BoardFaults(b.world, b.data->cubeTypeArrayCopy()), std::vector<std::string>{});
  }
}

// The upper bound is excluded: seeds 1 to 8, each with up to 60 pushes.
INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Range(1u, 9u));
