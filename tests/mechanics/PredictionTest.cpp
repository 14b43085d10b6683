#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "NamedCases.h"
#include "mechanics/PlayBoard.h"
#include "mechanics/PlayState.h"
#include "progress/TempFolders.h"

using engine::Log;
using glm::ivec3;
using glm::vec3;
using enum CubeType;

namespace {

constexpr vec3 kX(1, 0, 0);
constexpr vec3 kWait(0, 0, 0);
constexpr vec3 kUnrecorded(0, 7, 0);  // a lastDirection no rule writes

struct Path {
  ivec3 cell;
  std::vector<vec3> steps;
  std::vector<CubeType> events;
  std::optional<vec3> lastDirection = std::nullopt;
};

struct PredictCase {
  const char* name;
  int stage;
  std::vector<Placed> cubes;
  ivec3 mover;
  ivec3 push;
  std::vector<Path> expected;  // the mover first; then cubes that the walk planned too
  std::vector<ivec3> reachedPoints = {};  // finishing points with a cube resting on them
  std::vector<ivec3> knockedWater = {};   // cells of the water cubes put into WaterCubes, in order
  const char* logLine = nullptr;
};

using named_cases::PrintTo;

const PredictCase kCases[] = {
    {"SlidesToTheEdge", 5, {{Gold, {0, 0, 0}}}, {0, 0, 0}, {1, 0, 0},
     {{{0, 0, 0}, {kX, kX, kX, kX}, {Gold, Gold, Gold, Gold}, kX}}},
    {"AtTheEdgeRecordsOnlyTheDirection", 5, {{Gold, {0, 0, 0}}}, {0, 0, 0}, {-1, 0, 0},
     {{{0, 0, 0}, {}, {}, vec3(-1, 0, 0)}}},
    {"SoilStopsAndRecords", 5, {{Gold, {0, 0, 0}}, {Soil, {1, 0, 0}}}, {0, 0, 0}, {1, 0, 0},
     {{{0, 0, 0}, {}, {}, kX}}},
    {"ForeignWoodStopsWithoutRecording", 5, {{Gold, {0, 0, 0}}, {WoodNew, {1, 0, 0}, "other"}}, {0, 0, 0}, {1, 0, 0},
     {{{0, 0, 0}, {}, {}, kUnrecorded}}},
    {"OwnWoodIsPassedWithAMark", 5, {{WoodNew, {0, 0, 0}}, {WoodNew, {1, 0, 0}}}, {0, 0, 0}, {1, 0, 0},
     {{{0, 0, 0}, {kX, kX, kX}, {WoodNew, Gold, Gold, Gold}, kX}}},
    {"WoodPassesTheSelectedCubesCell", 5, {{WoodNew, {0, 0, 0}}, {Gold, {1, 0, 0}}}, {0, 0, 0}, {1, 0, 0},
     {{{0, 0, 0}, {kX, kX, kX}, {WoodNew, Gold, Gold, Gold}, kX}}},
    {"GoldDoesNotPassAnotherCube", 5, {{Gold, {0, 0, 0}}, {Gold, {2, 0, 0}}}, {0, 0, 0}, {1, 0, 0},
     {{{0, 0, 0}, {kX}, {Gold}, kX}}},
    {"FreeFinishingPointIsSlidOver", 5, {{Gold, {0, 0, 0}}, {FinishingPoint, {2, 0, 0}}}, {0, 0, 0}, {1, 0, 0},
     {{{0, 0, 0}, {kX, kX, kX, kX}, {Gold, FinishingPoint, Gold, Gold}, kX}}},
    {"ReachedFinishingPointOfAnotherGroupStops", 5,
     {{Gold, {0, 0, 0}}, {Gold, {2, 0, 0}, "other"}, {FinishingPoint, {2, 0, 0}, "goal"}}, {0, 0, 0}, {1, 0, 0},
     {{{0, 0, 0}, {kX}, {Gold}, kX}}, {{2, 0, 0}}},
    {"ReachedFinishingPointOfTheSameGroupIsPassed", 5,
     {{Gold, {0, 0, 0}}, {FinishingPoint, {2, 0, 0}, "goal"}, {Gold, {2, 0, 0}}}, {0, 0, 0}, {1, 0, 0},
     {{{0, 0, 0}, {kX, kX, kX}, {Gold, WoodNew, Gold, Gold}, kX}}, {{2, 0, 0}}},
    {"WaterStopsAtAFinishingPoint", 5, {{Gold, {4, 4, 4}}, {WaterNew, {0, 0, 0}}, {FinishingPoint, {1, 0, 0}}},
     {0, 0, 0}, {1, 0, 0}, {{{0, 0, 0}, {}, {}, kUnrecorded}}},
    {"FireSourceIsSlidThrough", 5, {{Gold, {0, 0, 0}}, {FireNew, {1, 0, 0}}}, {0, 0, 0}, {1, 0, 0},
     {{{0, 0, 0}, {kX, kX, kX, kX}, {Gold, Gold, Gold, Gold}, kX}}},
    {"WaterIsKnockedOnAndWaits", 5, {{Gold, {0, 0, 0}}, {WaterNew, {3, 0, 0}}}, {0, 0, 0}, {1, 0, 0},
     {{{0, 0, 0}, {kX, kX}, {Gold, Gold}, kX}, {{3, 0, 0}, {kWait, kWait, kX}, {Gold, Gold, Gold}, kX}},
     {}, {{3, 0, 0}}},
    {"WaterHitByWaterOnlyWaits", 5, {{Gold, {4, 4, 4}}, {WaterNew, {0, 0, 0}}, {WaterNew, {2, 0, 0}}}, {0, 0, 0},
     {1, 0, 0}, {{{0, 0, 0}, {kX}, {Gold}, kX}, {{2, 0, 0}, {kWait}, {Gold}, kX}}, {}, {{2, 0, 0}}},
    {"NoKnockOnAfterPassingAGroupCube", 5, {{WoodNew, {0, 0, 0}}, {WoodNew, {1, 0, 0}}, {WaterNew, {3, 0, 0}}},
     {0, 0, 0}, {1, 0, 0}, {{{0, 0, 0}, {kX}, {WoodNew, Gold}, kX}}},
    {"PortalEnteredFromItsFaceJumpsToTheTwin", 5,
     {{Gold, {0, 0, 0}}, {Portal, {2, 0, 0}, "p", CubeDirection::LEFT, 0}, {Portal, {2, 2, 0}, "p", CubeDirection::RIGHT, 1}},
     {0, 0, 0}, {1, 0, 0}, {{{0, 0, 0}, {kX, vec3(2, 2, 0), kX}, {Gold, Portal, Gold}, kX}}},
    {"PortalEnteredFromTheSideStops", 5,
     {{Gold, {0, 0, 0}}, {Portal, {2, 0, 0}, "p", CubeDirection::UP, 0}, {Portal, {2, 2, 0}, "p", CubeDirection::RIGHT, 1}},
     {0, 0, 0}, {1, 0, 0}, {{{0, 0, 0}, {kX}, {Gold}, kX}}, {}, {}, "Wrong Direction"},
    {"PortalsFacingEachOtherEndTheCircle", 5,
     {{Gold, {3, 1, 0}}, {Portal, {0, 1, 0}, "p", CubeDirection::RIGHT, 0}, {Portal, {4, 1, 0}, "p", CubeDirection::LEFT, 1}},
     {3, 1, 0}, {-1, 0, 0}, {{{3, 1, 0}, {-kX, -kX, vec3(2, 0, 0)}, {Gold, Gold, Portal}, -kX}}},
};

}  // namespace

class PredictionTest : public TempFolders, public ::testing::WithParamInterface<PredictCase> {};

TEST_P(PredictionTest, WalksThePath) {
  const PredictCase& c = GetParam();
  PlayBoard b(c.stage, c.cubes);
  ASSERT_TRUE(b.loaded);
  // The cursor marks the selected cube's cell, which the group's wood cubes may pass.
  for (const Placed& p : c.cubes)
    if (p.kind == Gold) b.PutCursor(p.cell);
  for (ivec3 cell : c.reachedPoints) b.At(cell, FinishingPoint)->isEvent = true;
  Cube* mover = b.At(c.mover);
  ASSERT_TRUE(mover);
  mover->lastDirection = kUnrecorded;
  mover->predictionPos = mover->gameObject().position();
  Log::Clear();

  b.controller->MovementPredict(*mover, c.push.x, c.push.y, c.push.z);

  for (const Path& e : c.expected) {
    Cube* cube = b.At(e.cell);
    ASSERT_TRUE(cube) << "no cube at the expected cell";
    EXPECT_EQ(cube->movePrediction, e.steps);
    EXPECT_EQ(cube->eventTypes, e.events);
    if (e.lastDirection) {
      EXPECT_EQ(cube->lastDirection, *e.lastDirection);
    }
  }
  EXPECT_EQ(mover->moveNum, static_cast<int32_t>(c.expected[0].steps.size()));
  ASSERT_EQ(PlayState::instance->WaterCubes.size(), c.knockedWater.size());
  for (size_t i = 0; i < c.knockedWater.size(); ++i)
    EXPECT_EQ(PlayState::instance->WaterCubes[i].get(), b.At(c.knockedWater[i]));
  if (c.logLine) {
    EXPECT_TRUE(Log::Contains(c.logLine));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PredictionTest, ::testing::ValuesIn(kCases), named_cases::ByName());

// The walk reports why it stops at a reached finishing point: the resting cube's kind and group, then
// the mover's group.
TEST_F(PredictionTest, ReachedFinishingPointLogsWhoRestsThere) {
  // The grid keeps the last record of a cell: the finishing point.
  PlayBoard b(5, {{Gold, {0, 0, 0}, "mine"}, {WoodNew, {1, 0, 0}, "theirs"}, {FinishingPoint, {1, 0, 0}, "goal"}});
  ASSERT_TRUE(b.loaded);
  b.At({1, 0, 0}, FinishingPoint)->isEvent = true;
  Cube* gold = b.At({0, 0, 0});
  gold->predictionPos = vec3(0.0f);
  Log::Clear();
  b.controller->MovementPredict(*gold, 1, 0, 0);
  ASSERT_GE(Log::Lines().size(), 3u);
  EXPECT_EQ(Log::Lines()[0].text, "WoodNew");
  EXPECT_EQ(Log::Lines()[1].text, "theirs");
  EXPECT_EQ(Log::Lines()[2].text, "mine");
  // A wood cube of any group on a finishing point is passed.
  EXPECT_EQ(gold->eventTypes, (std::vector<CubeType>{WoodNew, Gold, Gold, Gold}));
}

// A push whose path passes a cube of its group and then a portal moves the pass to the start of the
// path: it is that cube that moves out of the way in the first tick.
TEST(PortalPathAdjustment, MarksBecomeLeadingSteps) {
  struct AdjustCase {
    std::vector<CubeType> events;
    std::vector<vec3> steps;
    std::vector<CubeType> adjusted;
    std::vector<vec3> adjustedSteps;
  };
  const vec3 s1(1, 0, 0), s2(2, 3, 0), s3(0, 1, 0);
  const AdjustCase cases[] = {
      {{WoodNew, Gold, Portal, Gold}, {s1, s2, s3}, {Gold, Gold, Portal}, {s1, s1, s2}},
      {{Gold, WoodNew, Portal, Gold}, {s1, s2, s3}, {Gold, Gold, Portal}, {s1, s1, s2}},
      {{WoodNew, Gold, Gold}, {s1, s2}, {Gold, Gold}, {s1, s2}},  // no portal: marks only go
      {{Gold, Portal}, {s1, s2}, {Gold, Portal}, {s1, s2}},
  };
  engine::World world;
  for (const AdjustCase& c : cases) {
    Cube& cube = *world.CreateObject("cube")->AddComponent<Cube>();
    cube.eventTypes = c.events;
    cube.movePrediction = c.steps;
    CubeController::AdjustPortalPath(cube);
    CubeController::RemoveMarks(cube);
    EXPECT_EQ(cube.eventTypes, c.adjusted);
    EXPECT_EQ(cube.movePrediction, c.adjustedSteps);
  }
}

// The collision check: when two cubes aim at one cell, the one with the higher number waits a tick,
// whichever of them claimed the cell first.
TEST_F(PredictionTest, LowerPriorityNumberWinsAContestedCell) {
  struct Contest {
    const char* name;
    CubeType first;   // claims first in the check's order
    int32_t firstPriority;
    CubeType second;
    int32_t secondPriority;
    bool firstCut;
    bool secondCut;
    const char* logLine;
  };
  const Contest contests[] = {
      {"gold before water", Gold, 1, WaterNew, 3, false, true, "Water: 2 0 0"},
      {"water before a wood cube that passed no portal", WaterNew, 3, WoodNew, 2, true, false, "Water: 2 0 0"},
      {"water before a wood cube after a portal", WaterNew, 3, WoodNew, 12, false, true, "Wood: 2 0 0"},
      {"equal numbers", WaterNew, 2, WoodNew, 2, false, false, nullptr},
  };
  for (const Contest& t : contests) {
    SCOPED_TRACE(t.name);
    // The gold cube is the selected one; water and wood cubes are listed in their own lists.
    PlayBoard b(5, {{t.first, {1, 0, 0}}, {t.second, {3, 0, 0}}});
    ASSERT_TRUE(b.loaded);
    Cube* first = b.At({1, 0, 0});
    Cube* second = b.At({3, 0, 0});
    auto enlist = [&](Cube* cube) {
      if (cube->cubeType == Gold) b.controller->nowSelectCube = &cube->gameObject();
      if (cube->cubeType == WaterNew) PlayState::instance->WaterCubes.emplace_back(cube);
      if (cube->cubeType == WoodNew) PlayState::instance->WoodCubes.emplace_back(cube);
    };
    enlist(first);
    enlist(second);
    first->movePrediction = {kX, kX};
    first->eventTypes = {Gold, Gold};
    first->movingPriority = t.firstPriority;
    second->movePrediction = {-kX};
    second->eventTypes = {Gold};
    second->movingPriority = t.secondPriority;
    Log::Clear();

    b.controller->DynamicPredict();

    EXPECT_TRUE(PlayState::instance->dynamicPredict);
    EXPECT_EQ(first->movePrediction == std::vector<vec3>{kWait}, t.firstCut);
    EXPECT_EQ(second->movePrediction == std::vector<vec3>{kWait}, t.secondCut);
    if (t.logLine) {
      EXPECT_TRUE(Log::Contains(t.logLine));
    }
  }
}
