#pragma once
#include <array>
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

// Which kind of cube stands in each cell of an N x N x N stage; empty cells hold none. A plain value
// of fixed size, room for the largest stage held in place: copying it never allocates, so the board
// value of play can hold one and be copied for every state a search visits.
class OccupancyGrid {
 public:
  // A filled cell by its place in the grid: a list of them keeps a mostly empty stage small.
  struct Filled {
    uint16_t index;
    CubeType kind;
    bool operator==(const Filled&) const = default;
  };
  static constexpr size_t kMaxCells = static_cast<size_t>(kMaxStageSize) * kMaxStageSize * kMaxStageSize;

  OccupancyGrid() = default;
  // An extent outside 0..kMaxStageSize gives a grid without cells.
  explicit OccupancyGrid(int32_t extent);
  // With just these cells filled; places beyond the grid are left out.
  OccupancyGrid(int32_t extent, const std::vector<Filled>& filled);

  int32_t Extent() const { return extent_; }
  bool Contains(glm::ivec3 cell) const {
    return cell.x >= 0 && cell.y >= 0 && cell.z >= 0 && cell.x < extent_ && cell.y < extent_ && cell.z < extent_;
  }

  // None for an empty cell and for a cell outside the grid.
  std::optional<CubeType> Get(glm::ivec3 cell) const {
    if (!Contains(cell)) return std::nullopt;
    const uint8_t v = cells_[IndexOf(cell)];
    if (v == 0) return std::nullopt;
    return static_cast<CubeType>(v - 1);
  }
  // False, changing nothing, for a cell outside the grid.
  bool Set(glm::ivec3 cell, std::optional<CubeType> kind) {
    if (!Contains(cell)) return false;
    cells_[IndexOf(cell)] = kind ? static_cast<uint8_t>(static_cast<int>(*kind) + 1) : uint8_t{0};
    return true;
  }

  // In grid order.
  std::vector<Filled> FilledCells() const;

  // Cells outside the extent are always empty, so equal grids compare equal whole.
  bool operator==(const OccupancyGrid&) const = default;

 private:
  size_t IndexOf(glm::ivec3 cell) const {
    const auto n = static_cast<size_t>(extent_);
    return (static_cast<size_t>(cell.x) * n + static_cast<size_t>(cell.y)) * n + static_cast<size_t>(cell.z);
  }

  int32_t extent_ = 0;
  std::array<uint8_t, kMaxCells> cells_{};  // kind + 1 per cell, 0 empty; [x][y][z], z fastest
};
