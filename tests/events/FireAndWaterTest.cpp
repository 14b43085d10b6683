/*
 * Checks how fire and water spread from a cube that has stopped to the cells beside it. A test
 * lays out cubes with Build, reports moves straight to the event manager instead of sliding cubes
 * and, where an effect is delayed, runs frames until it is due. Results are read from two places
 * that can differ for a while, the cube objects and the grid. Cubes that may be destroyed are held
 * through handles, which turn false once the object is gone. The selected group and the lists of
 * moving cubes live in PlayState, so tests set them before the effect fires.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "events/BoardFixture.h"
#include "mechanics/PlayState.h"

namespace {

// kSource and kEast differ by one in x, so they touch. kFireSource is far from both, so the fire
// source itself plays no part in what spreads from kSource.
constexpr glm::ivec3 kSource{1, 1, 1};
constexpr glm::ivec3 kEast{2, 1, 1};
constexpr glm::ivec3 kFireSource{4, 4, 4};  // where cubes catch fire
// Both frame counts come from the manager's own delays, so a changed delay moves the checks with
// it. Tests look shortly before and shortly after the due frame instead of at it.
const int kFireFrames = BoardFixture::FramesIn(EventManager::kFireDelay);
const int kWaterFrames = BoardFixture::FramesIn(EventManager::kWaterDelay);

class FireTest : public BoardFixture {
 protected:
  // A gold cube that caught fire on its way and has just come to rest on kSource.
  Cube& StopBurning(Cube& cube) {
    // The cube is only told that it passed the fire cell. Its object stays on kSource, so the
    // spread starts from there and not from the fire source.
    events->OnMoveCubeEvent(cube, glm::vec3(kFireSource));
    // An ASSERT macro cannot stand here, since it returns without a value and this method must
    // return a reference.
    EXPECT_EQ(cube.cubeType, CubeType::Fire);
    events->OnMoveUseCubeEvent(cube);
    return cube;
  }
  // The list is taken by value so that the two pieces StopBurning depends on, the gold cube and
  // the fire source, can be appended to it.
  void BuildWith(std::vector<Piece> pieces) {
    pieces.push_back({CubeType::Gold, kSource});
    pieces.push_back({CubeType::FireNew, kFireSource, "Fire"});
    Build(pieces);
  }
};

TEST_F(FireTest, GoldNeighbourBurnsAfterTheDelayAndFreesThePlayer) {
  BuildWith({{CubeType::Gold, kEast, "B"}});
  Cube& source = Get(CubeType::Gold, kSource);
  // A handle, because the cube is destroyed during the test and a plain pointer could not be asked
  // whether it still exists.
  engine::Handle<Cube> neighbour = &Get(CubeType::Gold, kEast);
  // Locked by hand, so that finding it true at the end proves the burning released the player.
  PlayState::instance->PlayerCanMove = false;

  StopBurning(source);
  EXPECT_EQ(source.cubeType, CubeType::Gold) << "the source turns back at once";
  EXPECT_EQ(Grid(kSource), CubeType::Gold);
  EXPECT_TRUE(source.isAnimation);
  EXPECT_TRUE(engine::Log::Contains("(1, 1, 1)"));

  // One frame short of the delay nothing may have burnt yet. The two frames after it bring the
  // total to kFireFrames + 1, just past the delay.
  Frames(kFireFrames - 1);
  EXPECT_TRUE(neighbour);
  EXPECT_FALSE(PlayState::instance->PlayerCanMove);
  Frames(2);
  EXPECT_FALSE(neighbour);
  EXPECT_EQ(Grid(kEast), std::nullopt);
  EXPECT_TRUE(PlayState::instance->PlayerCanMove);
  EXPECT_FALSE(source.isAnimation);
}

TEST_F(FireTest, ObstacleLeavesTheGridAtOnceAndTheSceneFourSecondsLater) {
  BuildWith({{CubeType::Obastacle, kEast, "B"}});
  engine::Handle<Cube> obstacle = &Get(CubeType::Obastacle, kEast);
  StopBurning(Get(CubeType::Gold, kSource));

  Frames(kFireFrames + 1);
  // The cell is free as soon as the fire arrives, while the object stays to play its animation.
  // Grid and scene disagree on purpose until the dissolve ends.
  EXPECT_EQ(Grid(kEast), std::nullopt);
  ASSERT_TRUE(obstacle);
  EXPECT_TRUE(obstacle->isAnimation);
  EXPECT_EQ(obstacle->gameObject().Find("MoveSpot/Obastacle(Clone)")->GetComponent<engine::Animator>()->currentState(),
            "ObastacleDissolve");

  // The dissolve is already under way, so this stops just short of its end and the next two frames
  // carry it over.
  Frames(FramesIn(EventManager::kObstacleDissolveSeconds) - 2);
  EXPECT_TRUE(obstacle);
  Frames(2);
  EXPECT_FALSE(obstacle);
}

TEST_F(FireTest, BlockwoodOfTheSelectedGroupJoinsItsWoodAndBurnsOnASecondFire) {
  // Both blocks touch the source but belong to different groups. Each turns into WoodNew, yet only
  // the one from the selected group \"A\" may enter WoodCubes.
  BuildWith({{CubeType::Blockwood, kEast, "A"}, {CubeType::Blockwood, {1, 2, 1}, "B"}});
  PlayState::instance->nowSelectCubeGroup = data->GetCubeGroupByName("A");
  Cube& source = Get(CubeType::Gold, kSource);
  StopBurning(source);
  Frames(kFireFrames + 1);

  engine::Handle<Cube> ours = &Get(CubeType::WoodNew, kEast);
  engine::Handle<Cube> theirs = &Get(CubeType::WoodNew, {1, 2, 1});
  EXPECT_EQ(Grid(kEast), CubeType::WoodNew);
  ASSERT_EQ(PlayState::instance->WoodCubes.size(), 1u);
  EXPECT_EQ(PlayState::instance->WoodCubes[0], ours);
  EXPECT_TRUE(ours->isAnimation) << "a burnt block keeps its mark for good";

  // The source went back to gold when it stopped, so it can be lit again. The animation mark left
  // on the wood does not shield it, unlike the marked gold cube in
  // AnimatedCubesOtherThanWoodArePassedOver.
  StopBurning(source);
  Frames(kFireFrames + 1);
  EXPECT_FALSE(ours);
  EXPECT_FALSE(theirs);
  EXPECT_EQ(Grid(kEast), std::nullopt);
  EXPECT_TRUE(PlayState::instance->WoodCubes.empty()) << "the burnt wood left the moving cubes";
}

// What fire does to a neighbour, kind by kind, through the cell query of the rules.
TEST_F(FireTest, EachKindMeetsFireAsTheRuleBookSays) {
  // Burnt cubes leave scene and grid, dissolving ones leave only the grid for now, and wooden ones
  // stay but change kind in both.
  enum Outcome { Burnt, Untouched, Dissolving, Wooden };
  struct Case {
    CubeType kind;
    Outcome outcome;
  };
  const Case cases[] = {
      {CubeType::Gold, Burnt},          {CubeType::LimitGoldM, Burnt},     {CubeType::LimitGoldCM, Burnt},
      {CubeType::Grimy, Burnt},         {CubeType::WaterNew, Burnt},       {CubeType::WoodNew, Burnt},
      {CubeType::Obastacle, Dissolving}, {CubeType::Blockwood, Wooden},    {CubeType::FinishingPoint, Untouched},
      {CubeType::Fire, Untouched},      {CubeType::Water, Untouched},     {CubeType::Wood, Untouched},       {CubeType::Soil, Untouched},
      {CubeType::Portal, Untouched},    {CubeType::LaserTrap, Untouched},  {CubeType::TestCube, Untouched},
      {CubeType::FireNew, Untouched},
  };
  std::vector<Piece> pieces;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // Fills the layer z = 0 row by row, so no two cases share a cell: index 0 lands on (0, 0, 0)
    // and index kStage on (0, 1, 0).
    glm::ivec3 cell(static_cast<int>(i % kStage), static_cast<int>(i / kStage), 0);
    // BACK points along +z, out of the layer that holds the pieces, so the laser trap's beam
    // cannot destroy another case before its turn. The last field is the portal index; the one
    // portal is entry 13 and gets 13 % 2 = 1.
    pieces.push_back({cases[i].kind, cell, "K", 0, CubeDirection::BACK, cases[i].kind, static_cast<int32_t>(i % 2)});
  }
  Build(pieces);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    glm::ivec3 cell = pieces[i].cell;
    Cube* cube = Find(c.kind, cell);
    ASSERT_NE(cube, nullptr) << ToString(c.kind);
    cube->canRemoved = true;  // fire's own rules, whatever the kind's definition says
    engine::Handle<Cube> handle = cube;
    // Called directly on the cell, without a burning neighbour or a delay, so the outcome can be
    // read without running a frame.
    events->FireExplosive(cell.x, cell.y, cell.z);
    switch (c.outcome) {
      case Burnt:
        EXPECT_FALSE(handle) << ToString(c.kind);
        EXPECT_EQ(Grid(cell), std::nullopt) << ToString(c.kind);
        break;
      case Untouched:
        ASSERT_TRUE(handle) << ToString(c.kind);
        EXPECT_EQ(handle->cubeType, c.kind);
        EXPECT_FALSE(handle->isAnimation) << ToString(c.kind);
        EXPECT_EQ(Grid(cell), c.kind);
        break;
      case Dissolving:
        ASSERT_TRUE(handle);
        EXPECT_TRUE(handle->isAnimation);
        EXPECT_EQ(Grid(cell), std::nullopt);
        break;
      case Wooden:
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->cubeType, CubeType::WoodNew);
        EXPECT_EQ(handle->originType, CubeType::Blockwood);
        EXPECT_EQ(Grid(cell), CubeType::WoodNew);
        break;
    }
  }
}

TEST_F(FireTest, CubesThatCannotBeRemovedNeverBurn) {
  // Each of these kinds reacts to fire in the table test above, where canRemoved is true. Here the
  // flag alone makes the difference.
  const CubeType kinds[] = {CubeType::Gold, CubeType::Grimy, CubeType::WoodNew, CubeType::Obastacle,
                            CubeType::Blockwood, CubeType::WaterNew};
  std::vector<Piece> pieces;
  for (size_t i = 0; i < std::size(kinds); ++i) pieces.push_back({kinds[i], {static_cast<int>(i) % kStage, 2 + static_cast<int>(i) / kStage, 0}, "K"});
  Build(pieces);
  for (const Piece& p : pieces) {
    Cube& cube = Get(p.kind, p.cell);
    cube.canRemoved = false;
    events->FireExplosive(p.cell.x, p.cell.y, p.cell.z);
    // Comparing addresses shows that the same cube is still there, not a new one of the same kind.
    EXPECT_EQ(Find(p.kind, p.cell), &cube) << ToString(p.kind);
    EXPECT_FALSE(cube.isAnimation) << ToString(p.kind);
    EXPECT_EQ(Grid(p.cell), p.kind) << ToString(p.kind);
  }
}

TEST_F(FireTest, ACubeRestingOnAFinishingPointDoesNotBurn) {
  // Both cubes share one cell. The cell query prefers the finishing point, which fire leaves
  // untouched, so the gold cube on it is never reached.
  BuildWith({{CubeType::FinishingPoint, kEast, "B"}, {CubeType::Gold, kEast, "B"}});
  engine::Handle<Cube> resting = &Get(CubeType::Gold, kEast);
  StopBurning(Get(CubeType::Gold, kSource));
  Frames(kFireFrames + 1);
  EXPECT_TRUE(resting);
  EXPECT_TRUE(Find(CubeType::FinishingPoint, kEast));
}

TEST_F(FireTest, AnimatedCubesOtherThanWoodArePassedOver) {
  BuildWith({{CubeType::Gold, kEast, "B"}, {CubeType::Grimy, {0, 1, 1}, "B"}});
  Cube& gold = Get(CubeType::Gold, kEast);
  // The mark stands for a cube that is busy with another effect. The unmarked grime on the other
  // side must still burn, which proves that the fire did spread.
  gold.isAnimation = true;
  engine::Handle<Cube> grime = &Get(CubeType::Grimy, {0, 1, 1});
  StopBurning(Get(CubeType::Gold, kSource));
  Frames(kFireFrames + 1);
  EXPECT_EQ(Find(CubeType::Gold, kEast), &gold);
  EXPECT_FALSE(grime);
}

// ---- Water ----

class WaterTest : public BoardFixture {};

TEST_F(WaterTest, ThreeWaterCubesInARowVanishOneLinkApart) {
  Build({{CubeType::WaterNew, {0, 1, 1}}, {CubeType::WaterNew, {1, 1, 1}}, {CubeType::WaterNew, {2, 1, 1}}});
  engine::Handle<Cube> first = &Get(CubeType::WaterNew, {0, 1, 1});
  engine::Handle<Cube> second = &Get(CubeType::WaterNew, {1, 1, 1});
  engine::Handle<Cube> third = &Get(CubeType::WaterNew, {2, 1, 1});
  // The list is filled by hand because no push has taken place. Each cube that vanishes must drop
  // out of it.
  PlayState::instance->WaterCubes = {first, second, third};

  // The call destroys the very cube it is given, so only the handle may be used afterwards.
  events->OnMoveUseCubeEvent(*first);
  EXPECT_FALSE(first);
  EXPECT_TRUE(engine::Log::Contains("(0, 1, 1)"));
  EXPECT_EQ(Grid({0, 1, 1}), std::nullopt);
  EXPECT_EQ(PlayState::instance->WaterCubes.size(), 2u) << "the vanished cube leaves the push";

  // Counted from the first cube's end, the second is still there at kWaterFrames - 1 and gone at
  // kWaterFrames + 1. The third is there at 2 * kWaterFrames - 1 and gone at 2 * kWaterFrames + 1,
  // so each link waits its own full delay.
  Frames(kWaterFrames - 1);
  EXPECT_TRUE(second);
  Frames(2);
  EXPECT_FALSE(second);
  EXPECT_TRUE(third);
  Frames(kWaterFrames - 2);
  EXPECT_TRUE(third);
  Frames(2);
  EXPECT_FALSE(third);
  EXPECT_TRUE(PlayState::instance->WaterCubes.empty());
}

TEST_F(WaterTest, GrimeDissolvesIntoWhatLayUnderIt) {
  // The last field is the kind under the grime. Grime recorded over grime has nothing else to
  // uncover and becomes Soil.
  Build({{CubeType::WaterNew, {1, 1, 1}},
         {CubeType::Grimy, {2, 1, 1}, "A", 0, CubeDirection::UP, CubeType::Gold},
         {CubeType::Grimy, {0, 1, 1}, "A", 0, CubeDirection::UP, CubeType::Grimy}});
  Cube& overGold = Get(CubeType::Grimy, {2, 1, 1});
  Cube& overGrime = Get(CubeType::Grimy, {0, 1, 1});
  // Taken before the wash, because the kind change gives the cube a new body and moves this one to
  // prototypeCube_old.
  engine::Handle<engine::GameObject> grimeBody = overGold.prototypeCube;

  events->OnMoveUseCubeEvent(Get(CubeType::WaterNew, {1, 1, 1}));
  Frames(kWaterFrames + 1);
  EXPECT_EQ(overGold.cubeType, CubeType::Gold);
  EXPECT_EQ(overGold.originType, CubeType::Grimy);
  EXPECT_EQ(Grid({2, 1, 1}), CubeType::Gold);
  EXPECT_EQ(overGrime.cubeType, CubeType::Soil);
  EXPECT_EQ(Grid({0, 1, 1}), CubeType::Soil);
  EXPECT_TRUE(engine::Log::Contains("2 1 1"));
  EXPECT_TRUE(overGold.isAnimation);
  EXPECT_TRUE(grimeBody) << "the grime stays visible while it dissolves";
  EXPECT_EQ(overGold.prototypeCube_old, grimeBody);

  // Kind and grid have changed already. Only the old body and the animation mark wait for the
  // dissolve to end.
  Frames(FramesIn(EventManager::kGrimeDissolveSeconds) - 2);
  EXPECT_TRUE(grimeBody);
  EXPECT_TRUE(overGold.isAnimation);
  Frames(2);
  EXPECT_FALSE(grimeBody);
  EXPECT_FALSE(overGold.isAnimation);
  EXPECT_EQ(overGold.cubeType, CubeType::Gold);
}

TEST_F(WaterTest, GrimeOverWoodOfTheSelectedGroupJoinsItsWoodFacingItsDirection) {
  // Both grime cubes cover wood and touch the water, so the group name is all that separates them.
  Build({{CubeType::WaterNew, {1, 1, 1}, "W"},
         {CubeType::Grimy, {2, 1, 1}, "A", 0, CubeDirection::LEFT, CubeType::WoodNew},
         {CubeType::Grimy, {0, 1, 1}, "B", 0, CubeDirection::LEFT, CubeType::WoodNew}});
  PlayState::instance->nowSelectCubeGroup = data->GetCubeGroupByName("A");
  Cube& ours = Get(CubeType::Grimy, {2, 1, 1});
  events->OnMoveUseCubeEvent(Get(CubeType::WaterNew, {1, 1, 1}));
  Frames(kWaterFrames + 1);
  EXPECT_EQ(Find(CubeType::WoodNew, {2, 1, 1}), &ours);
  EXPECT_TRUE(Find(CubeType::WoodNew, {0, 1, 1}));
  ASSERT_EQ(PlayState::instance->WoodCubes.size(), 1u) << "only the selected group's wood moves with it";
  EXPECT_EQ(PlayState::instance->WoodCubes[0], &ours);
  // LEFT is -x, and a body shows its direction with its up axis. The tolerance absorbs rounding in
  // the rotation.
  EXPECT_LT(glm::distance(ours.prototypeCube->up(), glm::vec3(-1, 0, 0)), 1e-4f) << "the new body faces left";
}

// Grime over a laser trap or a portal leaves one that works: its beam or exit volume, which such a
// cube only gets on becoming one, faces the cube's direction.
TEST_F(WaterTest, GrimeOverALaserTrapLeavesATrapFiringAlongItsDirection) {
  // One gold cube stands along BACK, which is +z, and the other above the trap, so the cube that
  // disappears tells which way the beam went.
  Build({{CubeType::WaterNew, {1, 1, 1}},
         {CubeType::Grimy, {2, 1, 1}, "A", 0, CubeDirection::BACK, CubeType::LaserTrap},
         {CubeType::Gold, {2, 1, 4}}, {CubeType::Gold, {2, 3, 1}}});
  Cube& trap = Get(CubeType::Grimy, {2, 1, 1});
  events->OnMoveUseCubeEvent(Get(CubeType::WaterNew, {1, 1, 1}));
  // One frame more than the other wash tests run, which leaves the new beam time to act after the
  // kind change.
  Frames(kWaterFrames + 2);
  ASSERT_EQ(trap.cubeType, CubeType::LaserTrap);
  ASSERT_TRUE(trap.LaserBeam);
  EXPECT_TRUE(trap.LaserBeam->activeSelf());
  EXPECT_FALSE(Find(CubeType::Gold, {2, 1, 4})) << "the beam fires along the trap's direction";
  EXPECT_TRUE(Find(CubeType::Gold, {2, 3, 1})) << "and not along its old look's random turn";
}

TEST_F(WaterTest, GrimeOverAPortalLeavesAnExitInFrontOfIt) {
  // RIGHT is +x, so the exit of the portal at (2, 1, 1) is (3, 1, 1), where the gold cube stands.
  Build({{CubeType::WaterNew, {1, 1, 1}},
         {CubeType::Grimy, {2, 1, 1}, "A", 0, CubeDirection::RIGHT, CubeType::Portal},
         {CubeType::Gold, {3, 1, 1}}});
  Cube& portal = Get(CubeType::Grimy, {2, 1, 1});
  events->OnMoveUseCubeEvent(Get(CubeType::WaterNew, {1, 1, 1}));
  Frames(kWaterFrames + 2);
  ASSERT_EQ(portal.cubeType, CubeType::Portal);
  ASSERT_TRUE(portal.portalCollider);
  EXPECT_TRUE(portal.portalCollider->activeSelf());
  EXPECT_LT(glm::distance(portal.ExitPosition(), glm::vec3(3, 1, 1)), 1e-4f);
  EXPECT_EQ(events->CubeInPortal(portal), &Get(CubeType::Gold, {3, 1, 1}));
  EXPECT_TRUE(portal.isEvent) << "the gold cube in front blocks the exit";
}

TEST_F(WaterTest, GrimeAlreadyDissolvingIsLeftAlone) {
  // Two water cubes touch the same grime and stop together: the second wash finds it dissolving.
  Build({{CubeType::WaterNew, {1, 1, 1}},
         {CubeType::WaterNew, {3, 1, 1}},
         {CubeType::Grimy, {2, 1, 1}, "A", 0, CubeDirection::UP, CubeType::Gold}});
  Cube& grime = Get(CubeType::Grimy, {2, 1, 1});
  engine::Handle<engine::GameObject> grimeBody = grime.prototypeCube;
  events->OnMoveUseCubeEvent(Get(CubeType::WaterNew, {1, 1, 1}));
  // The second wash comes due three frames after the first, well inside the dissolve. The two
  // water cubes are two cells apart, so neither washes the other.
  Frames(3);
  events->OnMoveUseCubeEvent(Get(CubeType::WaterNew, {3, 1, 1}));
  Frames(kWaterFrames + 1);
  EXPECT_EQ(engine::Log::Count("2 1 1"), 1);
  EXPECT_EQ(grime.prototypeCube_old, grimeBody) << "no second kind change replaced the dissolving body";
  Frames(FramesIn(EventManager::kGrimeDissolveSeconds));
  EXPECT_FALSE(grimeBody);
  EXPECT_FALSE(grime.isAnimation);
  EXPECT_EQ(grime.cubeType, CubeType::Gold);
}

TEST_F(WaterTest, WaterWashesOnlyGrimeAndWaterAndIgnoresRemovability) {
  // Gold and the obstacle would react to fire, yet water passes them by. The grime gives way even
  // with canRemoved false, a flag that does stop fire.
  Build({{CubeType::WaterNew, {1, 1, 1}},
         {CubeType::Gold, {2, 1, 1}},
         {CubeType::Obastacle, {1, 2, 1}},
         {CubeType::Grimy, {1, 1, 2}, "A", 0, CubeDirection::UP, CubeType::Gold}});
  Get(CubeType::Grimy, {1, 1, 2}).canRemoved = false;
  events->OnMoveUseCubeEvent(Get(CubeType::WaterNew, {1, 1, 1}));
  Frames(kWaterFrames + 1);
  EXPECT_TRUE(Find(CubeType::Gold, {2, 1, 1}));
  EXPECT_TRUE(Find(CubeType::Obastacle, {1, 2, 1}));
  EXPECT_TRUE(Find(CubeType::Gold, {1, 1, 2})) << "washed although it cannot be removed";
}

}  // namespace
