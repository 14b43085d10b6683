#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "mechanics/PlayBoard.h"
#include "mechanics/PlayState.h"

namespace {

using glm::ivec3;
using glm::vec3;

// A gold cube at the start of row z = 0 of a 10^3 stage; each row ends in a portal whose twin opens
// at the start of the next row, so one push crosses six rows through all five pairs.
std::vector<Placed> SnakeThroughFivePairs() {
  std::vector<Placed> cubes{{CubeType::Gold, {0, 0, 0}}};
  for (int pair = 0; pair < 5; ++pair) {
    cubes.push_back({CubeType::Portal, {9, 0, pair}, "p", CubeDirection::LEFT, 2 * pair});
    cubes.push_back({CubeType::Portal, {0, 0, pair + 1}, "p", CubeDirection::RIGHT, 2 * pair + 1});
  }
  return cubes;
}

void BM_PredictLongestPath(benchmark::State& state) {
  PlayBoard b(10, SnakeThroughFivePairs());
  Cube* gold = b.At({0, 0, 0});
  if (!b.loaded || !gold) {
    state.SkipWithError("the level did not load");
    return;
  }
  for (auto _ : state) {
    gold->movePrediction.clear();
    gold->eventTypes.clear();
    gold->moveNum = 0;
    gold->predictionPos = vec3(0.0f);
    b.controller->MovementPredict(*gold, 1, 0, 0);
    benchmark::DoNotOptimize(gold->movePrediction.data());
  }
  state.counters["steps"] = static_cast<double>(gold->movePrediction.size());
  engine::Log::Clear();
}
BENCHMARK(BM_PredictLongestPath)->Unit(benchmark::kMicrosecond);

// 50 wood cubes of the selected group and 20 knocked-on water cubes, each sliding one cell.
void BM_TickManyCubes(benchmark::State& state) {
  std::vector<Placed> cubes{{CubeType::Gold, {0, 9, 9}}};
  for (int i = 0; i < 70; ++i)
    cubes.push_back({i < 50 ? CubeType::WoodNew : CubeType::WaterNew, {0, i / 10, i % 10}, i < 50 ? "g" : "w"});
  PlayBoard b(10, cubes);
  b.Pick({0, 9, 9});
  std::vector<Cube*> moving;
  for (int i = 0; i < 70; ++i) moving.push_back(b.At({0, i / 10, i % 10}));
  PlayState::instance->WaterCubes.assign(moving.begin() + 50, moving.end());
  if (!b.loaded || PlayState::instance->WoodCubes.size() != 50) {
    state.SkipWithError("the level did not load");
    return;
  }
  Cube* gold = b.controller->SelectedCube();
  moving.push_back(gold);
  CubeController& c = *b.controller;
  for (auto _ : state) {
    state.PauseTiming();
    // Let the last tick's slides finish, then put every cube back at the start of its row.
    PlayState::instance->staticPredict = false;
    b.world.Frames(3);
    for (Cube* cube : moving)
      cube->gameObject().SetPosition(vec3(0.0f, cube->gameObject().position().y, cube->gameObject().position().z));
    c.gameObject().SetPosition(vec3(0, 9, 9));
    b.world.Frame();  // as in play, the physics has seen the cubes at rest before the tick
    for (Cube* cube : moving) {
      cube->movePrediction.assign(2, vec3(1, 0, 0));
      cube->eventTypes.assign(2, CubeType::Gold);
      cube->moveDone = false;
    }
    c.stepper.isTweenMoving = false;
    c.stepper.predictTimer = CubeController::kTickSeconds;
    PlayState::instance->staticPredict = true;
    engine::Log::Clear();
    state.ResumeTiming();
    c.MoveAllCubes();
  }
}
BENCHMARK(BM_TickManyCubes)->Unit(benchmark::kMicrosecond);

// A whole push across an empty stage in fixed-step frames, there and back on alternate runs.
void BM_PushAcrossStage(benchmark::State& state) {
  PlayBoard b(10, {{CubeType::Gold, {0, 0, 0}}});
  b.Pick({0, 0, 0});
  if (!b.loaded || !b.controller->nowSelectCube) {
    state.SkipWithError("the level did not load");
    return;
  }
  int direction = 1;
  int64_t frames = 0;
  for (auto _ : state) {
    b.controller->MoveToNext(direction, 0, 0);
    while (PlayState::instance->staticPredict) {
      b.world.Frame();
      ++frames;
    }
    direction = -direction;
    state.PauseTiming();
    engine::Log::Clear();
    state.ResumeTiming();
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PushAcrossStage)->Unit(benchmark::kMicrosecond);

}  // namespace
