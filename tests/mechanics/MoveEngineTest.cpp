#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mechanics/BoardInvariant.h"
#include "mechanics/PlayBoard.h"
#include "platform/Tweens.h"
#include "progress/TempFolders.h"

using engine::Log;
using glm::ivec3;
using glm::vec3;
using enum CubeType;

namespace {

constexpr vec3 kX(1, 0, 0);

std::vector<std::string> Faults(const PlayBoard& b) { return BoardFaults(b.world, b.data->cubeTypeArrayCopy); }

}  // namespace

class MoveEngineTest : public TempFolders {};

// With the fixed 1/60 s step a tick runs once 0.075 s have gathered (the fifth frame); the 0.02 s
// animation of the selected cube then holds the timer for the two frames it runs.
TEST_F(MoveEngineTest, ThreePlainStepsEndThePushOnTheFourthTick) {
  PlayBoard b(4, {{Gold, {0, 0, 0}}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  EXPECT_FALSE(CubeController::PlayerCanMove);
  EXPECT_TRUE(CubeController::staticPredict);
  EXPECT_TRUE(CubeController::dynamicPredict);

  Cube* gold = b.At({0, 0, 0});
  std::vector<int> ticks;
  std::vector<float> midSlide;  // x in the frame after each tick, halfway through the animation
  int endFrame = 0;
  for (int f = 1; f <= 40 && !endFrame; ++f) {
    Log::Clear();
    b.world.Frame();
    if (!ticks.empty() && ticks.back() == f - 1) midSlide.push_back(gold->gameObject().position().x);
    if (Log::Contains("standard move cube (" + std::to_string(ticks.size()) + ", 0, 0)")) ticks.push_back(f);
    if (!CubeController::staticPredict) endFrame = f;
  }
  EXPECT_EQ(ticks, (std::vector<int>{5, 12, 19}));
  EXPECT_EQ(endFrame, 26);
  EXPECT_TRUE(CubeController::PlayerCanMove);
  EXPECT_EQ(gold->gameObject().position(), vec3(3, 0, 0));
  EXPECT_EQ(b.board.player->position(), vec3(3, 0, 0));

  // The first two slides ease in and out; the last one eases out.
  const float p = engine::Time::kDefaultStep / CubeController::kStepSeconds;
  const engine::Ease expected[] = {engine::Ease::EaseInOutExpo, engine::Ease::EaseInOutExpo, engine::Ease::EaseOutExpo};
  ASSERT_EQ(midSlide.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    const engine::Ease other =
        expected[i] == engine::Ease::EaseOutExpo ? engine::Ease::EaseInOutExpo : engine::Ease::EaseOutExpo;
    EXPECT_NEAR(midSlide[i], static_cast<float>(i) + engine::Evaluate(expected[i], p), 1e-5f) << "step " << i + 1;
    EXPECT_GT(std::abs(midSlide[i] - (static_cast<float>(i) + engine::Evaluate(other, p))), 1e-4f);
  }
  EXPECT_EQ(CubeController::stepCount, 1);
  EXPECT_EQ(Faults(b), std::vector<std::string>{});
}

TEST_F(MoveEngineTest, SoilStopsTheCubeOnTheFirstTick) {
  PlayBoard b(4, {{Gold, {0, 0, 0}}, {Soil, {1, 0, 0}}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  EXPECT_TRUE(b.At({0, 0, 0})->movePrediction.empty());
  b.world.Frames(4);
  EXPECT_TRUE(CubeController::staticPredict);
  b.world.Frame();
  EXPECT_FALSE(CubeController::staticPredict);
  EXPECT_TRUE(CubeController::PlayerCanMove);
  // The effect shows at the face that hit the soil.
  engine::GameObject* explosion = b.world.Find("Explosion(Clone)");
  ASSERT_TRUE(explosion);
  EXPECT_EQ(explosion->position(), vec3(0.5f, 0, 0));
  EXPECT_EQ(b.Grid({0, 0, 0}), Gold);
  EXPECT_EQ(CubeController::stepCount, 1);  // a push against a wall still counts
}

TEST_F(MoveEngineTest, SecondInputDuringAPushIsIgnored) {
  for (ivec3 second : {ivec3(1, 0, 0), ivec3(0, 1, 0)}) {
    PlayBoard b(5, {{Gold, {0, 0, 0}}});
    b.Pick({0, 0, 0});
    b.controller->MoveToNext(1, 0, 0);
    b.world.Frames(2);
    Log::Clear();
    b.controller->MoveToNext(second.x, second.y, second.z);
    EXPECT_FALSE(Log::Contains("1 (1, 0, 0)"));
    EXPECT_EQ(b.At({0, 0, 0})->movePrediction, (std::vector<vec3>{kX, kX, kX, kX}));
    ASSERT_TRUE(b.RunUntilSettled());
    EXPECT_EQ(b.At({4, 0, 0})->gameObject().position(), vec3(4, 0, 0));
  }
}

TEST_F(MoveEngineTest, PushStartLogsEachPredictedStep) {
  PlayBoard b(4, {{Gold, {0, 0, 0}}});
  b.Pick({0, 0, 0});
  Log::Clear();
  b.controller->MoveToNext(1, 0, 0);
  EXPECT_TRUE(Log::Contains("1 (1, 0, 0)"));
  EXPECT_TRUE(Log::Contains("3 (1, 0, 0)"));
  EXPECT_FALSE(Log::Contains("4 (1, 0, 0)"));
}

// A cube resting on a finishing point frees it only when it really moves away.
TEST_F(MoveEngineTest, FinishingPointIsFreedWhenItsCubeLeaves) {
  struct Case {
    ivec3 push;
    bool stillReached;
  };
  for (Case c : {Case{{1, 0, 0}, false}, Case{{-1, 0, 0}, true}}) {
    PlayBoard b(4, {{Gold, {0, 0, 0}}, {FinishingPoint, {0, 0, 0}, "goal"}});
    Cube* point = b.At({0, 0, 0}, FinishingPoint);
    point->isEvent = true;
    b.Pick({0, 0, 0});
    ASSERT_EQ(b.controller->nowSelectCube.get(), &b.At({0, 0, 0}, Gold)->gameObject());
    b.controller->MoveToNext(c.push.x, c.push.y, c.push.z);
    EXPECT_EQ(point->isEvent, c.stillReached);
    EXPECT_EQ(b.Grid({0, 0, 0}), FinishingPoint);
    ASSERT_TRUE(b.RunUntilSettled());
    EXPECT_EQ(point->isEvent, c.stillReached);  // a cube that could not move comes to rest on it again
    EXPECT_EQ(Faults(b), std::vector<std::string>{});
  }
}

TEST_F(MoveEngineTest, FireSourceKeepsItsCellWhenACubeLeavesIt) {
  // The wood cube was placed on the fire source; the grid holds the source (the last record).
  PlayBoard b(5, {{Gold, {0, 1, 0}}, {WoodNew, {0, 0, 0}}, {FireNew, {0, 0, 0}, "fire"}});
  ASSERT_EQ(b.Grid({0, 0, 0}), FireNew);
  b.Pick({0, 1, 0});
  ASSERT_EQ(CubeController::WoodCubes.size(), 1u);
  b.controller->MoveToNext(1, 0, 0);
  EXPECT_EQ(b.Grid({0, 0, 0}), FireNew);
  EXPECT_EQ(b.Grid({0, 1, 0}), std::nullopt);
}

// A cube that stops on a fire source writes its own kind there; the source's kind comes back when
// the cube leaves, so the grid never loses the source.
TEST_F(MoveEngineTest, CubeRestingOnAFireSourceHandsTheCellBack) {
  PlayBoard b(3, {{Gold, {0, 0, 0}}, {FireNew, {2, 0, 0}, "fire"}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_EQ(b.At({2, 0, 0}, Gold)->cubeType, Gold);  // it caught fire and burnt out again
  EXPECT_EQ(b.Grid({2, 0, 0}), Gold);
  EXPECT_EQ(Faults(b), std::vector<std::string>{});
  b.controller->MoveToNext(-1, 0, 0);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_EQ(b.Grid({2, 0, 0}), FireNew);
  EXPECT_EQ(b.Grid({0, 0, 0}), Gold);
  EXPECT_EQ(Faults(b), std::vector<std::string>{});
}

// A wood cube whose next cell is a finishing point taken meanwhile stays, using up its steps there.
TEST_F(MoveEngineTest, WoodCubeWaitsInFrontOfATakenFinishingPoint) {
  PlayBoard b(5, {{WoodNew, {0, 0, 0}}, {Soil, {2, 0, 0}, "rest"}, {FinishingPoint, {2, 0, 0}, "goal"}});
  Cube* wood = b.At({0, 0, 0});
  b.At({2, 0, 0}, FinishingPoint)->isEvent = true;
  CubeController::WoodCubes = {wood};
  wood->movePrediction = {kX, kX, kX};
  wood->eventTypes = {Gold, Gold, Gold};
  b.data->cubeTypeArrayCopy.Set({0, 0, 0}, std::nullopt);
  CubeController::staticPredict = true;
  CubeController::PlayerCanMove = false;
  Log::Clear();
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_EQ(wood->gameObject().position(), vec3(1, 0, 0));
  EXPECT_EQ(Log::Count("finishing event"), 2);
  EXPECT_EQ(wood->lastDirection, kX);
  EXPECT_EQ(b.Grid({1, 0, 0}), WoodNew);
  EXPECT_TRUE(CubeController::PlayerCanMove);
}

TEST_F(MoveEngineTest, PortalJumpRaisesThePriorityByPair) {
  struct Case {
    int32_t pair;
    int32_t priority;
  };
  for (Case c : {Case{0, 11}, Case{1, 21}}) {
    PlayBoard b(5, {{Gold, {0, 0, 0}},
                    {Portal, {2, 0, 0}, "p", CubeDirection::LEFT, 2 * c.pair},
                    {Portal, {2, 2, 0}, "p", CubeDirection::RIGHT, 2 * c.pair + 1}});
    b.Pick({0, 0, 0});
    b.controller->MoveToNext(1, 0, 0);
    ASSERT_TRUE(b.RunUntilSettled());
    Cube* gold = b.At({4, 2, 0});
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->movingPriority, c.priority);
    EXPECT_EQ(gold->lastDirection, kX);
    EXPECT_EQ(b.board.player->position(), vec3(4, 2, 0));
    EXPECT_EQ(Faults(b), std::vector<std::string>{});
  }
}

TEST_F(MoveEngineTest, OccupiedPortalExitStopsTheCubeInFrontOfTheEntry) {
  PlayBoard b(5, {{Gold, {0, 0, 0}},
                  {Portal, {2, 0, 0}, "p", CubeDirection::LEFT, 0},
                  {Portal, {2, 2, 0}, "p", CubeDirection::RIGHT, 1},
                  {Soil, {3, 2, 0}, "rest"}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_TRUE(b.At({1, 0, 0}, Gold));
  Cube* entry = b.At({2, 0, 0}, Portal);
  ASSERT_TRUE(entry->prototypeCube);
  engine::GameObject* rune = entry->prototypeCube->Child("MagicRune(Clone)");
  ASSERT_TRUE(rune);
  EXPECT_EQ(rune->localPosition(), vec3(0, 0.5f, 0));
  EXPECT_EQ(Faults(b), std::vector<std::string>{});
}

TEST_F(MoveEngineTest, SelectionIsDroppedWhenTheCubeCanNoLongerMove) {
  PlayBoard b(4, {{LimitGoldM, {0, 0, 0}, "g", CubeDirection::UP, 0, 1}});
  b.Pick({0, 0, 0});
  ASSERT_TRUE(b.controller->nowSelectCube);
  b.controller->MoveToNext(1, 0, 0);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_EQ(b.At({3, 0, 0})->cubeType, LimitGoldCM);
  EXPECT_FALSE(b.controller->nowSelectCube);
  EXPECT_FALSE(CubeController::nowSelectCubeGroup);
  EXPECT_TRUE(CubeController::PlayerCanMove);
}

TEST_F(MoveEngineTest, PushWithAWaterCubeEndsOnceTheWaterIsGone) {
  PlayBoard b(5, {{Gold, {0, 0, 0}}, {WaterNew, {2, 0, 0}, "w"}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  ASSERT_EQ(CubeController::WaterCubes.size(), 1u);
  EXPECT_EQ(b.Grid({2, 0, 0}), std::nullopt);
  engine::Handle<Cube> water = CubeController::WaterCubes[0];
  ASSERT_TRUE(b.world.RunUntil([&] { return !CubeController::staticPredict; }, 5.0f));
  EXPECT_FALSE(water);
  EXPECT_TRUE(CubeController::WaterCubes.empty());
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_EQ(b.At({1, 0, 0})->cubeType, Gold);
  EXPECT_EQ(b.Grid({4, 0, 0}), std::nullopt);
  EXPECT_EQ(Faults(b), std::vector<std::string>{});
}

// The pair animation loses its cube: its notices never come, and play must not stay locked.
TEST_F(MoveEngineTest, PushEndsWhenTheSelectedCubeIsDestroyedMidSlide) {
  PlayBoard b(5, {{Gold, {0, 0, 0}}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  b.world.Frames(5);
  ASSERT_TRUE(b.controller->isTweenMoving);
  b.world.Destroy(&b.At({0, 0, 0})->gameObject());
  b.world.Frame();
  EXPECT_FALSE(b.controller->isTweenMoving);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_TRUE(CubeController::PlayerCanMove);
  EXPECT_FALSE(b.controller->nowSelectCube);
}

TEST_F(MoveEngineTest, StepIsConsumedOnlyWhenBothNoticesHaveCome) {
  PlayBoard b(5, {{Gold, {0, 0, 0}}});
  Cube* gold = b.At({0, 0, 0});
  gold->movePrediction = {kX, kX};
  gold->eventTypes = {Gold, Gold};
  CubeController& c = *b.controller;
  c._currentCube = gold;
  c._currentCursor = &c.gameObject();
  c._targetPosition = vec3(1, 0, 0);
  c.isTweenMoving = true;
  Log::Clear();
  c.OnCursorMoveComplete();
  EXPECT_EQ(gold->movePrediction.size(), 2u);
  EXPECT_TRUE(c.isTweenMoving);
  c.OnCubeMoveComplete();
  EXPECT_EQ(gold->movePrediction.size(), 1u);
  EXPECT_EQ(gold->eventTypes.size(), 1u);
  EXPECT_FALSE(c.isTweenMoving);
  EXPECT_EQ(gold->gameObject().position(), vec3(1, 0, 0));
  EXPECT_EQ(c.gameObject().position(), vec3(1, 0, 0));
  EXPECT_TRUE(Log::Contains("移動完成 - 鼠標: (1, 0, 0)"));
  EXPECT_TRUE(Log::Contains("移動完成 - 方塊: (1, 0, 0)"));
  EXPECT_TRUE(Log::Contains("移動後處理完成，剩餘預測路徑: 1"));
}

TEST_F(MoveEngineTest, DestroyedCubesLeaveTheMoveListsInOrder) {
  PlayBoard b(5, {{WoodNew, {0, 0, 0}}, {WoodNew, {1, 0, 0}}, {WoodNew, {2, 0, 0}}, {WoodNew, {3, 0, 0}},
                  {WaterNew, {0, 2, 0}}, {WaterNew, {1, 2, 0}}});
  std::vector<Cube*> wood;
  for (int x = 0; x < 4; ++x) wood.push_back(b.At({x, 0, 0}));
  CubeController::WoodCubes.assign(wood.begin(), wood.end());
  CubeController::WaterCubes = {b.At({0, 2, 0}), b.At({1, 2, 0})};
  b.world.Destroy(&wood[0]->gameObject());
  b.world.Destroy(&wood[2]->gameObject());
  b.world.Destroy(&b.At({1, 2, 0})->gameObject());
  CubeController::CheckNullCubeList();
  ASSERT_EQ(CubeController::WoodCubes.size(), 2u);
  EXPECT_EQ(CubeController::WoodCubes[0].get(), wood[1]);
  EXPECT_EQ(CubeController::WoodCubes[1].get(), wood[3]);
  EXPECT_EQ(CubeController::WaterCubes.size(), 1u);
}
