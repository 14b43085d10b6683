#pragma once
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "data/OccupancyGrid.h"
#include "mechanics/Cube.h"
#include "platform/World.h"

// What must hold between pushes, once every timed effect has run: the live grid and the cubes on
// the board tell the same story. A finishing point or a fire source may share its cell with one
// cube standing on it; the grid then holds the finishing point, or either kind for a fire source.
// Returns one line per fault; none when the board is sound.
inline std::vector<std::string> BoardFaults(const engine::World& world, const OccupancyGrid& grid) {
  std::vector<std::string> faults;
  auto shares = [](CubeType kind) { return kind == CubeType::FinishingPoint || kind == CubeType::FireNew; };
  std::vector<std::vector<CubeType>> standing(static_cast<size_t>(grid.Extent() * grid.Extent() * grid.Extent()));
  auto slot = [&](glm::ivec3 c) -> std::vector<CubeType>& {
    return standing[static_cast<size_t>((c.x * grid.Extent() + c.y) * grid.Extent() + c.z)];
  };

  for (engine::GameObject* root : world.Roots())
    for (Cube* cube : root->GetComponentsInChildren<Cube>()) {
      const glm::vec3 p = cube->gameObject().position();
      const std::string name = fmt::format("{} at ({}, {}, {})", ToString(cube->cubeType), p.x, p.y, p.z);
      if (p != glm::floor(p)) {
        faults.push_back(name + " is not on a whole cell");
        continue;
      }
      const glm::ivec3 cell = CellOf(p);
      if (!grid.Contains(cell)) {
        faults.push_back(name + " is off the stage");
        continue;
      }
      slot(cell).push_back(cube->cubeType);
    }

  for (int x = 0; x < grid.Extent(); ++x)
    for (int y = 0; y < grid.Extent(); ++y)
      for (int z = 0; z < grid.Extent(); ++z) {
        const glm::ivec3 cell(x, y, z);
        const std::optional<CubeType> held = grid.Get(cell);
        const std::vector<CubeType>& here = slot(cell);
        const std::string where = fmt::format("cell ({}, {}, {})", x, y, z);
        if (!held) {
          if (!here.empty()) faults.push_back(fmt::format("{} is empty in the grid but holds {}", where, ToString(here[0])));
          continue;
        }
        size_t sharers = 0;
        bool heldThere = false;
        bool onFinishingPoint = false;
        for (CubeType kind : here) {
          sharers += shares(kind) ? 1 : 0;
          heldThere = heldThere || kind == *held;
          onFinishingPoint = onFinishingPoint || kind == CubeType::FinishingPoint;
        }
        if (!heldThere) faults.push_back(fmt::format("{} holds {} in the grid but no such cube", where, ToString(*held)));
        if (here.size() - sharers > 1 || sharers > 1)
          faults.push_back(fmt::format("{} holds {} cubes", where, here.size()));
        if (onFinishingPoint && *held != CubeType::FinishingPoint)
          faults.push_back(fmt::format("{} lost its finishing point in the grid", where));
      }
  return faults;
}
