#include <benchmark/benchmark.h>

#include <vector>

#include "platform/Collider.h"
#include "platform/World.h"

namespace {

struct Ticker : engine::Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

// A 10 x 10 x 10 stage with a cube collider in every cell, and the cursor's trigger volume.
std::vector<engine::GameObject*> FillStage(engine::World& world) {
  std::vector<engine::GameObject*> cubes;
  for (int x = 0; x < 10; ++x)
    for (int y = 0; y < 10; ++y)
      for (int z = 0; z < 10; ++z) {
        engine::GameObject* cube = world.CreateObject("Cube");
        cube->SetPosition({float(x), float(y), float(z)});
        cube->AddComponent<engine::Collider>(engine::ColliderShape::Box(engine::Vec3(0.9f)));
        cubes.push_back(cube);
      }
  world.CreateObject("Cursor")->AddComponent<engine::Collider>(engine::ColliderShape::Box(engine::Vec3(0.95f)),
                                                               engine::Collider::Trigger);
  return cubes;
}

void BM_Frame1000Objects(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 1000; ++i) world.CreateObject("Object")->AddComponent<Ticker>();
  world.Frame();
  for (auto _ : state) world.Frame();
}
BENCHMARK(BM_Frame1000Objects);

// One cell query as the board makes them, with a kept buffer.
void BM_OverlapSphereFullStage(benchmark::State& state) {
  engine::World world;
  FillStage(world);
  world.Frame();
  std::vector<engine::Collider*> found;
  int cell = 0;
  for (auto _ : state) {
    engine::Vec3 center(float(cell % 10), float(cell / 10 % 10), float(cell / 100));
    world.physics.OverlapSphere(center, 0.25f, found);
    benchmark::DoNotOptimize(found.data());
    cell = (cell + 1) % 1000;
  }
}
BENCHMARK(BM_OverlapSphereFullStage);

// A frame in which a hundred cubes of a full stage move (the index follows them) and triggers are stepped.
void BM_FrameMoving100CubesFullStage(benchmark::State& state) {
  engine::World world;
  std::vector<engine::GameObject*> cubes = FillStage(world);
  world.Frame();
  float offset = 0.0f;
  for (auto _ : state) {
    offset = offset > 0.5f ? 0.0f : offset + 0.1f;
    for (int i = 0; i < 100; ++i) {
      engine::GameObject* cube = cubes[i * 10];  // the z = 0 row, sliding across the cell boundary at 0.5
      engine::Vec3 p = cube->position();
      cube->SetPosition({p.x, p.y, offset});
    }
    world.Frame();
  }
}
BENCHMARK(BM_FrameMoving100CubesFullStage);

}  // namespace
