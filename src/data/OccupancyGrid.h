#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "data/Enums.h"

// Stage edge lengths a level may have; the grid never allocates beyond the largest.
inline constexpr int32_t kMinStageSize = 3;
inline constexpr int32_t kMaxStageSize = 10;

// The cell of a scene position: each coordinate truncated toward zero. A coordinate that no
// 32-bit cell can hold (huge or NaN) maps to -1, a cell outside every stage.
glm::ivec3 CellOf(glm::vec3 position);

// Which kind of cube stands in each cell of an N x N x N stage; empty cells hold none.
class OccupancyGrid {
 public:
  // A filled cell by its place in the grid: a list of them keeps a mostly empty stage small.
  struct Filled {
    uint16_t index;
    CubeType kind;
    bool operator==(const Filled&) const = default;
  };

  OccupancyGrid() = default;
  // An extent outside 0..kMaxStageSize gives a grid without cells.
  explicit OccupancyGrid(int32_t extent);
  // With just these cells filled; places beyond the grid are left out.
  OccupancyGrid(int32_t extent, const std::vector<Filled>& filled);

  int32_t Extent() const { return extent_; }
  bool Contains(glm::ivec3 cell) const;

  // None for an empty cell and for a cell outside the grid.
  std::optional<CubeType> Get(glm::ivec3 cell) const;
  // False, changing nothing, for a cell outside the grid.
  bool Set(glm::ivec3 cell, std::optional<CubeType> kind);

  // In grid order.
  std::vector<Filled> FilledCells() const;

  bool operator==(const OccupancyGrid&) const = default;

 private:
  size_t IndexOf(glm::ivec3 cell) const;

  int32_t extent_ = 0;
  std::vector<std::optional<CubeType>> cells_;  // [x][y][z], z fastest
};
