/*
 * Turns a short list of cubes into level text, reads that text with the level reader into the data
 * manager and lets the object manager build the board from it. A test calls Build, or Store and
 * then InitGame itself when it wants to watch a failing or repeated build, and afterwards reaches
 * the cubes by group name. The pointers are set in SetUp and refer to components in the fixture's
 * world. Comparisons of rotations and positions within a tolerance complete the set.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "data/DataManager.h"
#include "data/Enums.h"
#include "data/LevelReader.h"
#include "scenes/ObjectManager.h"
#include "mechanics/Cube.h"
#include "mechanics/CubeController.h"
#include "mechanics/PlayState.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "progress/TempFolders.h"
#include "platform/Widgets.h"
#include "scenes/PlaySceneObjects.h"

namespace board_test {

// One cube of a test level.
struct LevelCube {
  std::string group;
  CubeType type;
  glm::ivec3 cell;
  CubeDirection direction = CubeDirection::UP;
  int moves = 0;
  int portalIndex = 0;
  CubeType origin = CubeType::Gold;
};

// Level text of an n-sized stage with the cubes in groups by first appearance.
inline std::string LevelText(int n, const std::vector<LevelCube>& cubes) {
  std::vector<std::string> groups;
  std::vector<std::string> lists;
  for (const LevelCube& c : cubes) {
    auto it = std::find(groups.begin(), groups.end(), c.group);
    // For a new name this is the old size, which is the index the two pushes then fill, so
    // groups[g] always names the records in lists[g]. Cubes of groups a, b, a end up in lists 0, 1
    // and 0.
    size_t g = static_cast<size_t>(it - groups.begin());
    if (it == groups.end()) {
      groups.push_back(c.group);
      lists.emplace_back();
    }
    if (!lists[g].empty()) lists[g] += ", ";
    lists[g] += fmt::format(
        R"({{"PosX": {}, "PosY": {}, "PosZ": {}, "CubeGroupName": "{}", "limitMoveStep": {}, "cubeType": {}, )"
        R"("cubeDirection": {}, "originCubeType": {}, "portalArrayIndex": {}}})",
        c.cell.x, c.cell.y, c.cell.z, c.group, c.moves, static_cast<int>(c.type), static_cast<int>(c.direction),
        static_cast<int>(c.origin), c.portalIndex);
  }
  std::string groupList;
  for (size_t g = 0; g < groups.size(); ++g)
    groupList += fmt::format(R"({}{{"isInitItem": true, "groupName": "{}", "cubeList": [{}]}})", g ? ", " : "",
                             groups[g], lists[g]);
  // Thirty zeros in all: the first is written here and the loop adds 29.
  std::string portals = "0";
  for (int i = 1; i < 30; ++i) portals += ", 0";
  return fmt::format(R"({{"stageSize": {}, "portalPosition": [{}], "cubeGroupList": [{}], "batchFlow": {{}}}})", n,
                     portals, groupList);
}

// The play scene's board in a fresh world, with a data manager whose save lives in a temporary folder.
class BoardBuildFixture : public TempFolders {
 protected:
  void SetUp() override {
    TempFolders::SetUp();
    world.CreateObject("PlayState")->AddComponent<PlayState>();
    data = world.CreateObject("DataManager")->AddComponent<DataManager>();
    board = BuildPlaySceneObjects(world);
    objects = board.objectManager->GetComponent<ObjectManager>();
  }

  // Takes the level into the store; false (with a test failure) when the text is refused.
  bool Store(int n, const std::vector<LevelCube>& cubes) {
    LevelReadResult read = ReadLevelFile(LevelText(n, cubes));
    if (!read.file) {
      ADD_FAILURE() << read.error;
      return false;
    }
    // A refusal by the store adds no test failure of its own; the caller has to check the result.
    return data->FileToDataManager(*read.file);
  }
  // A level that was not stored stops here, before InitGame runs on whatever the store holds.
  bool Build(int n, const std::vector<LevelCube>& cubes) { return Store(n, cubes) && objects->InitGame(); }

  // The cube objects of a built group, in order.
  std::vector<Cube*> CubesOf(std::string_view group) const {
    // Stays empty when the container or the group is absent. A child without a Cube gives a null
    // entry, so indexes still match the children.
    std::vector<Cube*> cubes;
    engine::GameObject* holder = objects->CubeParent ? objects->CubeParent->Child(group) : nullptr;
    if (holder)
      for (engine::GameObject* child : holder->children()) cubes.push_back(child->GetComponent<Cube>());
    return cubes;
  }

  static int Errors() {
    int count = 0;
    for (const auto& line : engine::Log::Lines()) count += line.level == engine::LogLevel::Error;
    return count;
  }

  // Declared before the members that refer to its objects, so it is destroyed after them.
  engine::World world;
  DataManager* data = nullptr;
  PlaySceneObjects board;
  ObjectManager* objects = nullptr;
};

// q and -q are the same rotation, hence the absolute value of the dot product. That value is the
// cosine of half the angle between the two, so the default tolerance accepts about 1.6 degrees,
// while a quarter turn gives 0.707 and fails.
inline bool SameRotation(engine::Quat a, engine::Quat b, float tolerance = 1e-4f) {
  return std::fabs(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))) - 1.0f) < tolerance;
}

inline bool Near(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) { return glm::length(a - b) < tolerance; }

}  // namespace board_test
