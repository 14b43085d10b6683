/*
 * Runs three separate passes over a parsed level, each appending one line per fault to a shared
 * vector, so a single call reports them all instead of stopping at the first. The passes leave the
 * level unchanged, and their order decides only the order of the lines. The entries of
 * cubeGroupList must be non-null, since the passes dereference them without a test.
 */
#include "data/LevelChecks.h"

#include <array>
#include <optional>

#include <fmt/format.h>

#include "data/Enums.h"

namespace {

constexpr int32_t kPortalSlots = 10;

// Valid coordinates run from 0 to size - 1: with size 5, 4 is inside and 5 is not.
bool InStage(glm::ivec3 cell, int32_t size) {
  return cell.x >= 0 && cell.y >= 0 && cell.z >= 0 && cell.x < size && cell.y < size && cell.z < size;
}

glm::ivec3 CellOf(const CubeData& cube) { return {cube.PosX, cube.PosY, cube.PosZ}; }

void CheckCubes(const DataFile& level, std::vector<std::string>& faults) {
  for (const auto& group : level.cubeGroupList)
    for (const CubeData& cube : group->cubeList)
      if (!InStage(CellOf(cube), level.stageSize))
        faults.push_back(fmt::format("the cube at ({}, {}, {}) of group \"{}\" is outside the stage", cube.PosX,
                                     cube.PosY, cube.PosZ, group->groupName));
}

void CheckPortals(const DataFile& level, std::vector<std::string>& faults) {
  std::array<std::optional<CubeData>, kPortalSlots> portals;
  for (const auto& group : level.cubeGroupList)
    for (const CubeData& cube : group->cubeList) {
      if (static_cast<CubeType>(cube.cubeType) != CubeType::Portal) continue;
      const int32_t i = cube.portalArrayIndex;
      if (i < 0 || i >= kPortalSlots) {
        faults.push_back(fmt::format("the portal at ({}, {}, {}) has the index {}, not 0-9", cube.PosX, cube.PosY,
                                     cube.PosZ, i));
        // An index out of range cannot address the array, so this portal gets no twin, exit or
        // position check.
        continue;
      }
      // The later portal replaces the earlier one, so the twin and position checks below see the
      // last cube with this index.
      if (portals[static_cast<size_t>(i)]) faults.push_back(fmt::format("two portals have the index {}", i));
      portals[static_cast<size_t>(i)] = cube;
      const glm::ivec3 exit = CellOf(cube) + glm::ivec3(DirectionVector(static_cast<CubeDirection>(cube.cubeDirection)));
      if (!IsDeclared(static_cast<CubeDirection>(cube.cubeDirection)) || !InStage(exit, level.stageSize))
        faults.push_back(fmt::format("the exit of portal {} lies outside the stage", i));
    }
  for (int32_t i = 0; i < kPortalSlots; ++i) {
    const std::optional<CubeData>& portal = portals[static_cast<size_t>(i)];
    if (!portal) continue;
    // Flipping the lowest bit pairs 0 with 1, 2 with 3 and so on: 4 ^ 1 is 5, and 5 ^ 1 is 4.
    if (!portals[static_cast<size_t>(i ^ 1)]) faults.push_back(fmt::format("portal {} has no twin {}", i, i ^ 1));
    // Portal 3 is read at 3, 13 and 23. The lookup has no bounds check, so the size test must stay
    // first in the condition below.
    const auto at = [&](int32_t axis) { return level.portalPosition[static_cast<size_t>(axis * kPortalSlots + i)]; };
    if (level.portalPosition.size() >= 3 * kPortalSlots && glm::ivec3(at(0), at(1), at(2)) != CellOf(*portal))
      faults.push_back(fmt::format("the level places portal {} at ({}, {}, {}), but it stands at ({}, {}, {})", i, at(0),
                                   at(1), at(2), portal->PosX, portal->PosY, portal->PosZ));
  }
}

void CheckBatches(const DataFile& level, std::vector<std::string>& faults) {
  auto check = [&](const std::shared_ptr<BatchData>& batch, const std::string& name) {
    if (!batch) return;
    for (const auto& content : batch->batchContentList) {
      if (!content) continue;
      bool known = false;
      for (const auto& group : level.cubeGroupList) known = known || group->groupName == content->cubeGroupName;
      if (!known) faults.push_back(fmt::format("the {} names the group \"{}\", which the level does not have", name,
                                               content->cubeGroupName));
    }
  };
  const BatchFlow& flow = level.batchFlow;
  check(flow.startBatch, "start batch");
  // Messages count from 1, so midBatch[0] is reported as middle batch 1.
  for (size_t i = 0; i < flow.midBatch.size(); ++i) check(flow.midBatch[i], fmt::format("middle batch {}", i + 1));
  check(flow.endBatch, "end batch");
}

}  // namespace

std::vector<std::string> LevelFaults(const DataFile& level) {
  std::vector<std::string> faults;
  CheckCubes(level, faults);
  CheckPortals(level, faults);
  CheckBatches(level, faults);
  return faults;
}
