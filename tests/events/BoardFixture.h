#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/vec3.hpp>

#include "data/DataManager.h"
#include "data/Enums.h"
#include "scenes/ObjectManager.h"
#include "events/EventManager.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Animator.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "scenes/GameTemplates.h"
#include "tasks/TaskManager.h"

// One cube of a fixture level.
struct Piece {
  CubeType kind;
  glm::ivec3 cell;
  std::string group = "A";
  int32_t limit = 0;
  CubeDirection direction = CubeDirection::UP;
  CubeType origin = kind;
  int32_t portalIndex = 0;
};

// A small stage built the way a level is: the records go into the level store, the board is built
// from them, and the cubes have had their first frame.
class BoardFixture : public ::testing::Test {
 public:
  static constexpr int32_t kStage = 5;
  // Frames at the fixed step of 1/60 s.
  static int FramesIn(float seconds) { return static_cast<int>(std::lround(seconds * 60.0f)); }

 protected:

  engine::World world;
  DataManager* data = nullptr;
  ObjectManager* objects = nullptr;
  EventManager* events = nullptr;
  TaskManager* tasks = nullptr;

  void SetUp() override {
    engine::Log::Clear();
    RegisterGameTemplates();
    world.CreateObject("PlayState")->AddComponent<PlayState>();
    engine::GameObject* managers = world.CreateObject("Managers");
    data = managers->AddComponent<DataManager>();
    objects = managers->AddComponent<ObjectManager>();
    events = managers->AddComponent<EventManager>();
    tasks = managers->AddComponent<TaskManager>();
    data->stageSize = kStage;
  }

  void Build(const std::vector<Piece>& pieces) {
    data->cubeGroupList.clear();
    for (const Piece& p : pieces) {
      std::shared_ptr<CubeGroup> group = data->GetCubeGroupByName(p.group);
      if (!group) group = data->cubeGroupList.emplace_back(std::make_shared<CubeGroup>(p.group));
      CubeData record(glm::vec3(p.cell), p.kind, p.origin, p.group, p.portalIndex, p.limit,
                      static_cast<int32_t>(p.direction));
      group->cubeList.push_back(record);
      if (p.kind == CubeType::Portal) data->portalPosition[static_cast<size_t>(p.portalIndex)] = glm::vec3(p.cell);
    }
    ASSERT_TRUE(data->CreateArrayData());
    data->CopyArrayData();
    ASSERT_TRUE(objects->CreateAllCube());
    objects->ShowAllObjects();
    world.Frame();
  }

  // The live cube of a kind whose object stands on a cell, found without the rules' own query.
  Cube* Find(CubeType kind, glm::ivec3 cell) const {
    for (Cube* cube : AllCubes())
      if (cube->cubeType == kind && glm::ivec3(glm::round(cube->gameObject().position())) == cell) return cube;
    return nullptr;
  }
  // The same where the fixture level guarantees the cube; the test fails when it is missing.
  Cube& Get(CubeType kind, glm::ivec3 cell) const {
    if (Cube* cube = Find(kind, cell)) return *cube;
    throw std::runtime_error(fmt::format("no {} at ({}, {}, {})", ToString(kind), cell.x, cell.y, cell.z));
  }
  std::vector<Cube*> AllCubes() const {
    std::vector<Cube*> cubes;
    for (engine::GameObject* root : world.Roots())
      for (Cube* cube : root->GetComponentsInChildren<Cube>()) cubes.push_back(cube);
    return cubes;
  }

  std::optional<CubeType> Grid(glm::ivec3 cell) const { return data->cubeTypeArrayCopy().Get(cell); }

  void Frames(int count) { world.Frames(count); }
};
