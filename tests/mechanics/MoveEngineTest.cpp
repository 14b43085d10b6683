#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "mechanics/BoardInvariant.h"
#include "mechanics/PlayState.h"
#include "mechanics/GoldCubeIconChanger.h"
#include "mechanics/PlayBoard.h"
#include "platform/Tweens.h"
#include "platform/Widgets.h"
#include "progress/TempFolders.h"

using engine::Log;
using glm::ivec3;
using glm::vec3;
using enum CubeType;

namespace {

constexpr vec3 kX(1, 0, 0);

std::vector<std::string> Faults(const PlayBoard& b) { return BoardFaults(b.world, b.data->cubeTypeArrayCopy()); }

}  // namespace

class MoveEngineTest : public TempFolders {};

// With the fixed 1/60 s step a tick runs once 0.075 s have gathered (the fifth frame); the 0.02 s
// animation of the selected cube then holds the timer for the two frames it runs.
TEST_F(MoveEngineTest, ThreePlainStepsEndThePushOnTheFourthTick) {
  PlayBoard b(4, {{Gold, {0, 0, 0}}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  EXPECT_FALSE(PlayState::instance->PlayerCanMove);
  EXPECT_TRUE(PlayState::instance->staticPredict);
  EXPECT_TRUE(PlayState::instance->dynamicPredict);

  Cube* gold = b.At({0, 0, 0});
  std::vector<int> ticks;
  std::vector<float> midSlide;  // x in the frame after each tick, halfway through the animation
  int endFrame = 0;
  for (int f = 1; f <= 40 && !endFrame; ++f) {
    Log::Clear();
    b.world.Frame();
    if (!ticks.empty() && ticks.back() == f - 1) midSlide.push_back(gold->gameObject().position().x);
    if (Log::Contains("standard move cube (" + std::to_string(ticks.size()) + ", 0, 0)")) ticks.push_back(f);
    if (!PlayState::instance->staticPredict) endFrame = f;
  }
  EXPECT_EQ(ticks, (std::vector<int>{5, 12, 19}));
  EXPECT_EQ(endFrame, 26);
  EXPECT_TRUE(PlayState::instance->PlayerCanMove);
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
  EXPECT_EQ(PlayState::instance->stepCount, 1);
  EXPECT_EQ(Faults(b), std::vector<std::string>{});
}

TEST_F(MoveEngineTest, SoilStopsTheCubeOnTheFirstTick) {
  PlayBoard b(4, {{Gold, {0, 0, 0}}, {Soil, {1, 0, 0}}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  EXPECT_TRUE(b.At({0, 0, 0})->movePrediction.empty());
  b.world.Frames(4);
  EXPECT_TRUE(PlayState::instance->staticPredict);
  b.world.Frame();
  EXPECT_FALSE(PlayState::instance->staticPredict);
  EXPECT_TRUE(PlayState::instance->PlayerCanMove);
  // The effect shows at the face that hit the soil.
  engine::GameObject* explosion = b.world.Find("Explosion(Clone)");
  ASSERT_TRUE(explosion);
  EXPECT_EQ(explosion->position(), vec3(0.5f, 0, 0));
  EXPECT_EQ(b.Grid({0, 0, 0}), Gold);
  EXPECT_EQ(PlayState::instance->stepCount, 1);  // a push against a wall still counts
}

// The frame in which each sound of a push is first heard; 0 for never. Ticks fall on frames 5 and 12.
TEST_F(MoveEngineTest, PushSoundsTheCollisionAndThePortalJump) {
  const std::vector<Placed> soil{{Gold, {0, 0, 0}}, {Soil, {1, 0, 0}, "rock"}};
  const std::vector<Placed> portal{{Gold, {0, 0, 0}},
                                   {Portal, {2, 0, 0}, "p", CubeDirection::LEFT, 0},
                                   {Portal, {2, 2, 0}, "p", CubeDirection::RIGHT, 1}};
  struct Case {
    const char* name;
    const std::vector<Placed>& cubes;
    const char* sound;
    int firstHeard;
  };
  const Case cases[] = {
      {"stop against soil", soil, "cubeCollideHard", 5},
      {"no portal on the way", soil, "cubeSoundPortal", 0},
      {"jump through the portal", portal, "cubeSoundPortal", 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayBoard b(5, c.cubes);
    b.Pick({0, 0, 0});
    b.ListenFor(c.sound);
    b.Sounded();
    b.controller->MoveToNext(1, 0, 0);
    int heard = 0;
    for (int f = 1; f <= 20 && !heard; ++f) {
      b.world.Frame();
      if (b.Sounded()) heard = f;
    }
    EXPECT_EQ(heard, c.firstHeard);
  }
}

// The selected cube recoils along its push; a wood cube of its group swells instead.
TEST_F(MoveEngineTest, StoppedCubesArePunchedByTheirRole) {
  PlayBoard b(4, {{Gold, {0, 0, 0}}, {Soil, {1, 0, 0}, "rock"}, {WoodNew, {0, 1, 0}}, {Soil, {1, 1, 0}, "rock"}});
  b.Pick({0, 0, 0});
  ASSERT_EQ(PlayState::instance->WoodCubes.size(), 1u);
  b.controller->MoveToNext(1, 0, 0);
  struct Watch {
    engine::GameObject* spot;
    float moved = 0.0f;
    float swelled = 0.0f;
  };
  Watch gold{b.At({0, 0, 0}, Gold)->prototypeMoveCube.get()};
  Watch wood{b.At({0, 1, 0}, WoodNew)->prototypeMoveCube.get()};
  ASSERT_TRUE(gold.spot && wood.spot);
  const vec3 goldScale = gold.spot->localScale(), woodScale = wood.spot->localScale();
  for (int f = 0; f < 30; ++f) {
    b.world.Frame();
    gold.moved = std::max(gold.moved, glm::length(gold.spot->localPosition()));
    gold.swelled = std::max(gold.swelled, glm::length(gold.spot->localScale() - goldScale));
    wood.moved = std::max(wood.moved, glm::length(wood.spot->localPosition()));
    wood.swelled = std::max(wood.swelled, glm::length(wood.spot->localScale() - woodScale));
  }
  EXPECT_GT(gold.moved, 0.01f);
  EXPECT_EQ(gold.swelled, 0.0f);
  EXPECT_GT(wood.swelled, 0.01f);
  EXPECT_EQ(wood.moved, 0.0f);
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

// A cube resting on a finishing point frees it only when it really moves away; for the selected cube
// and for each wood cube of its group, its own steps decide.
TEST_F(MoveEngineTest, FinishingPointIsFreedWhenItsCubeLeaves) {
  struct Case {
    const char* name;
    CubeType resting;  // the kind standing on the finishing point at (1, 1, 0)
    ivec3 push;
    bool stillReached;
  };
  const Case cases[] = {
      {"selected cube moves off", Gold, {1, 0, 0}, false},
      {"selected cube blocked", Gold, {-1, 0, 0}, true},
      {"wood cube moves off", WoodNew, {0, 1, 0}, false},
      {"wood cube blocked while the selected cube moves", WoodNew, {-1, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The other cube of the group stands where the push never meets the one on the point.
    const bool goldRests = c.resting == Gold;
    const ivec3 other = goldRests ? ivec3(3, 3, 0) : ivec3(3, 0, 0);
    const ivec3 gold = goldRests ? ivec3(1, 1, 0) : other;
    PlayBoard b(4, {{c.resting, {1, 1, 0}},
                    {goldRests ? WoodNew : Gold, other},
                    {Soil, {0, 1, 0}, "rock"},
                    {FinishingPoint, {1, 1, 0}, "goal"}});
    Cube* point = b.At({1, 1, 0}, FinishingPoint);
    point->isEvent = true;
    b.Pick(gold);
    ASSERT_EQ(b.controller->nowSelectCube.get(), &b.At(gold, Gold)->gameObject());
    ASSERT_EQ(PlayState::instance->WoodCubes.size(), 1u);
    b.controller->MoveToNext(c.push.x, c.push.y, c.push.z);
    EXPECT_EQ(b.At({1, 1, 0}, c.resting)->movePrediction.empty(), c.stillReached);
    EXPECT_EQ(point->isEvent, c.stillReached);
    EXPECT_EQ(b.Grid({1, 1, 0}), FinishingPoint);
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
  ASSERT_EQ(PlayState::instance->WoodCubes.size(), 1u);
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

// A cube whose next cell is a finishing point taken meanwhile stays, using up its steps there: a
// wood cube of the group and the selected cube alike.
TEST_F(MoveEngineTest, CubeWaitsInFrontOfATakenFinishingPoint) {
  for (CubeType kind : {WoodNew, Gold}) {
    SCOPED_TRACE(ToString(kind));
    PlayBoard b(5, {{kind, {0, 0, 0}}, {Soil, {2, 0, 0}, "rest"}, {FinishingPoint, {2, 0, 0}, "goal"}});
    Cube* mover = b.At({0, 0, 0});
    b.At({2, 0, 0}, FinishingPoint)->isEvent = true;
    if (kind == Gold)
      b.controller->nowSelectCube = &mover->gameObject();
    else
      PlayState::instance->WoodCubes = {mover};
    mover->movePrediction = {kX, kX, kX};
    mover->eventTypes = {Gold, Gold, Gold};
    b.data->cubeTypeArrayCopy().Set({0, 0, 0}, std::nullopt);
    PlayState::instance->staticPredict = true;
    PlayState::instance->PlayerCanMove = false;
    Log::Clear();
    ASSERT_TRUE(b.RunUntilSettled());
    EXPECT_EQ(mover->gameObject().position(), vec3(1, 0, 0));
    EXPECT_EQ(Log::Count("finishing event"), 2);
    EXPECT_EQ(mover->lastDirection, kX);
    EXPECT_EQ(b.Grid({1, 0, 0}), kind);
    EXPECT_TRUE(PlayState::instance->PlayerCanMove);
  }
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

// The wood cube passes the selected cube's cell, slides, jumps and slides on: events WoodNew, Gold,
// Portal, Gold with steps s1, s2, s3. The pass becomes a leading step and the last step goes, so it
// follows the selected cube through the portal and stops right behind it.
TEST_F(MoveEngineTest, GroupPassBeforeAPortalBecomesALeadingStep) {
  PlayBoard b(6, {{WoodNew, {0, 0, 0}},
                  {Gold, {1, 0, 0}},
                  {Portal, {3, 0, 0}, "p", CubeDirection::LEFT, 0},
                  {Portal, {3, 2, 0}, "p", CubeDirection::RIGHT, 1}});
  Cube* wood = b.At({0, 0, 0});
  Cube* gold = b.At({1, 0, 0});
  b.Pick({1, 0, 0});
  ASSERT_EQ(PlayState::instance->WoodCubes.size(), 1u);
  b.controller->MoveToNext(1, 0, 0);
  const vec3 s1 = kX, s2(2, 2, 0);
  EXPECT_EQ(wood->eventTypes, (std::vector<CubeType>{Gold, Gold, Portal}));
  EXPECT_EQ(wood->movePrediction, (std::vector<vec3>{s1, s1, s2}));
  EXPECT_EQ(gold->eventTypes, (std::vector<CubeType>{Gold, Portal, Gold}));
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_EQ(gold->gameObject().position(), vec3(5, 2, 0));
  EXPECT_EQ(wood->gameObject().position(), vec3(4, 2, 0));
  EXPECT_EQ(b.Grid({4, 2, 0}), WoodNew);
  EXPECT_EQ(Faults(b), std::vector<std::string>{});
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

// A cube resting on the finishing point in the twin's exit shuts the portal for the selected cube
// and for a wood cube of its group alike; neither walks the far side's path from the near side.
TEST_F(MoveEngineTest, ReachedFinishingPointInThePortalExitStopsTheCubeInFrontOfTheEntry) {
  struct Case {
    const char* name;
    CubeType mover;
    ivec3 selected;  // the cube picked up; it runs free alongside when the mover is a wood cube
  };
  const Case cases[] = {{"selected gold cube", Gold, {0, 0, 0}}, {"wood cube of its group", WoodNew, {0, 1, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayBoard b(5, {{c.mover, {0, 0, 0}},
                    {Gold, {0, 1, 0}},
                    {Portal, {2, 0, 0}, "p", CubeDirection::LEFT, 0},
                    {Portal, {4, 3, 4}, "p", CubeDirection::LEFT, 1},
                    {Gold, {3, 3, 4}, "rest"},
                    {FinishingPoint, {3, 3, 4}, "goal"}});
    b.At({3, 3, 4}, FinishingPoint)->isEvent = true;
    b.world.Frame();
    b.Pick(c.selected);
    b.controller->MoveToNext(1, 0, 0);
    ASSERT_TRUE(b.world.RunUntil([] { return !PlayState::instance->staticPredict; }, 5.0f));
    EXPECT_TRUE(b.At({2, 0, 0}, Portal)->prototypeCube->Child("MagicRune(Clone)"));
    ASSERT_TRUE(b.RunUntilSettled());
    EXPECT_TRUE(b.At({1, 0, 0}, c.mover));
    EXPECT_TRUE(b.At({3, 3, 4}, Gold));
    EXPECT_EQ(Faults(b), std::vector<std::string>{});
  }
}

// A path walked on from a cell it was not planned from may point off the stage; the cube ends its
// move where it stands instead.
TEST_F(MoveEngineTest, StepOffTheStageEndsTheMoveWhereTheCubeStands) {
  PlayBoard b(3, {{Gold, {1, 0, 0}}});
  Cube* gold = b.At({1, 0, 0});
  b.Pick({1, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  ASSERT_EQ(gold->movePrediction, std::vector<vec3>{kX});
  gold->movePrediction.assign(2, -kX);
  gold->eventTypes.assign(2, Gold);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_EQ(gold->gameObject().position(), vec3(0, 0, 0));
  EXPECT_EQ(Faults(b), std::vector<std::string>{});
}

TEST_F(MoveEngineTest, SelectionIsDroppedWhenTheCubeCanNoLongerMove) {
  PlayBoard b(4, {{LimitGoldM, {0, 0, 0}, "g", CubeDirection::UP, 0, 1}});
  GoldCubeIconChanger* icon = &b.AddSelectIcon();
  b.world.Frame();
  b.Pick({0, 0, 0});
  ASSERT_TRUE(b.controller->nowSelectCube);
  ASSERT_EQ(icon->buttonImage->sprite, "Sprites/grab");
  b.controller->MoveToNext(1, 0, 0);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_EQ(b.At({3, 0, 0})->cubeType, LimitGoldCM);
  EXPECT_FALSE(b.controller->nowSelectCube);
  EXPECT_FALSE(PlayState::instance->nowSelectCubeGroup);
  EXPECT_TRUE(PlayState::instance->PlayerCanMove);
  EXPECT_EQ(icon->buttonImage->sprite, "Sprites/select");  // the button no longer shows a held cube
}

TEST_F(MoveEngineTest, PushWithAWaterCubeEndsOnceTheWaterIsGone) {
  PlayBoard b(5, {{Gold, {0, 0, 0}}, {WaterNew, {2, 0, 0}, "w"}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  ASSERT_EQ(PlayState::instance->WaterCubes.size(), 1u);
  EXPECT_EQ(b.Grid({2, 0, 0}), std::nullopt);
  engine::Handle<Cube> water = PlayState::instance->WaterCubes[0];
  ASSERT_TRUE(b.world.RunUntil([&] { return !PlayState::instance->staticPredict; }, 5.0f));
  EXPECT_FALSE(water);
  EXPECT_TRUE(PlayState::instance->WaterCubes.empty());
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_EQ(b.At({1, 0, 0})->cubeType, Gold);
  EXPECT_EQ(b.Grid({4, 0, 0}), std::nullopt);
  EXPECT_EQ(Faults(b), std::vector<std::string>{});
}

// The gold cube knocks the first water cube on, and that one the second, which waits out the first's
// path and stops in its last tick. The first leaves the list as it stops: the second must still be
// seen in that same tick.
TEST_F(MoveEngineTest, TwoWaterCubesKnockedInOnePushStopInTheSameTick) {
  PlayBoard b(7, {{Gold, {0, 0, 0}}, {WaterNew, {2, 0, 0}, "w"}, {WaterNew, {4, 0, 0}, "w"}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  ASSERT_EQ(PlayState::instance->WaterCubes.size(), 2u);
  engine::Handle<Cube> first = PlayState::instance->WaterCubes[0];
  engine::Handle<Cube> second = PlayState::instance->WaterCubes[1];
  ASSERT_EQ(second->gameObject().position(), vec3(4, 0, 0));
  EXPECT_EQ(second->movePrediction.size(), first->movePrediction.size());
  ASSERT_TRUE(b.world.RunUntil([&] { return !first; }, 5.0f));
  EXPECT_FALSE(second) << "the second cube was skipped in the tick the first one stopped";
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_TRUE(PlayState::instance->WaterCubes.empty());
  EXPECT_EQ(b.At({1, 0, 0})->cubeType, Gold);
  EXPECT_EQ(Faults(b), std::vector<std::string>{});
}

// The pair animation loses its cube: its notices never come, and play must not stay locked.
TEST_F(MoveEngineTest, PushEndsWhenTheSelectedCubeIsDestroyedMidSlide) {
  PlayBoard b(5, {{Gold, {0, 0, 0}}});
  b.Pick({0, 0, 0});
  b.controller->MoveToNext(1, 0, 0);
  b.world.Frames(5);
  ASSERT_TRUE(b.controller->stepper.isTweenMoving);
  b.world.Destroy(&b.At({0, 0, 0})->gameObject());
  b.world.Frame();
  EXPECT_FALSE(b.controller->stepper.isTweenMoving);
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_TRUE(PlayState::instance->PlayerCanMove);
  EXPECT_FALSE(b.controller->nowSelectCube);
}

TEST_F(MoveEngineTest, StepIsConsumedOnlyWhenBothNoticesHaveCome) {
  PlayBoard b(5, {{Gold, {0, 0, 0}}});
  Cube* gold = b.At({0, 0, 0});
  gold->movePrediction = {kX, kX};
  gold->eventTypes = {Gold, Gold};
  CubeController& c = *b.controller;
  c.stepper._currentCube = gold;
  c.stepper._currentCursor = &c.gameObject();
  c.stepper._targetPosition = vec3(1, 0, 0);
  c.stepper.isTweenMoving = true;
  Log::Clear();
  c.OnCursorMoveComplete();
  EXPECT_EQ(gold->movePrediction.size(), 2u);
  EXPECT_TRUE(c.stepper.isTweenMoving);
  c.OnCubeMoveComplete();
  EXPECT_EQ(gold->movePrediction.size(), 1u);
  EXPECT_EQ(gold->eventTypes.size(), 1u);
  EXPECT_FALSE(c.stepper.isTweenMoving);
  EXPECT_EQ(gold->gameObject().position(), vec3(1, 0, 0));
  EXPECT_EQ(c.gameObject().position(), vec3(1, 0, 0));
  EXPECT_TRUE(Log::Contains("移動完成 - 鼠標: (1, 0, 0)"));
  EXPECT_TRUE(Log::Contains("移動完成 - 方塊: (1, 0, 0)"));
  EXPECT_TRUE(Log::Contains("移動後處理完成，剩餘預測路徑: 1"));
}

// A selected cube held back to a wait step still goes through the pair animation, in place.
TEST_F(MoveEngineTest, WaitStepOfTheSelectedCubeAnimatesInPlace) {
  PlayBoard b(5, {{Gold, {2, 0, 0}}});
  b.Pick({2, 0, 0});
  Cube* gold = b.At({2, 0, 0});
  gold->movePrediction = {vec3(0.0f)};
  gold->eventTypes = {Gold};
  PlayState::instance->staticPredict = true;
  PlayState::instance->PlayerCanMove = false;
  Log::Clear();
  b.world.Frames(5);
  EXPECT_TRUE(b.controller->stepper.isTweenMoving);
  EXPECT_TRUE(Log::Contains("standard move cube (2, 0, 0)"));
  b.world.Frames(2);
  EXPECT_FALSE(b.controller->stepper.isTweenMoving);
  EXPECT_TRUE(gold->movePrediction.empty());
  EXPECT_TRUE(Log::Contains("移動後處理完成，剩餘預測路徑: 0"));
  ASSERT_TRUE(b.RunUntilSettled());
  EXPECT_EQ(gold->gameObject().position(), vec3(2, 0, 0));
  EXPECT_EQ(b.board.player->position(), vec3(2, 0, 0));
}

TEST_F(MoveEngineTest, DestroyedCubesLeaveTheMoveListsInOrder) {
  PlayBoard b(5, {{WoodNew, {0, 0, 0}}, {WoodNew, {1, 0, 0}}, {WoodNew, {2, 0, 0}}, {WoodNew, {3, 0, 0}},
                  {WaterNew, {0, 2, 0}}, {WaterNew, {1, 2, 0}}});
  std::vector<Cube*> wood;
  for (int x = 0; x < 4; ++x) wood.push_back(b.At({x, 0, 0}));
  PlayState::instance->WoodCubes.assign(wood.begin(), wood.end());
  PlayState::instance->WaterCubes = {b.At({0, 2, 0}), b.At({1, 2, 0})};
  b.world.Destroy(&wood[0]->gameObject());
  b.world.Destroy(&wood[2]->gameObject());
  b.world.Destroy(&b.At({1, 2, 0})->gameObject());
  CubeController::CheckNullCubeList();
  ASSERT_EQ(PlayState::instance->WoodCubes.size(), 2u);
  EXPECT_EQ(PlayState::instance->WoodCubes[0].get(), wood[1]);
  EXPECT_EQ(PlayState::instance->WoodCubes[1].get(), wood[3]);
  EXPECT_EQ(PlayState::instance->WaterCubes.size(), 1u);
}
