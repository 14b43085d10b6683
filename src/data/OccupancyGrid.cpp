/*
 * Stores an optional cube kind per cell in one flat array and converts between scene positions,
 * cells and array places. Get and Set go through Contains before IndexOf, which itself checks
 * nothing.
 */
#include "data/OccupancyGrid.h"

namespace {

int32_t TruncateToCell(float coordinate) {
  // Bounds are the nearest floats inside the int32 range, so the cast below is always defined.
  constexpr float kLowest = -2147483648.0f;
  // This is 2^31, which int32_t cannot hold, hence the strict comparison below.
  constexpr float kPastHighest = 2147483648.0f;
  // Written as a negated range test so that NaN, which fails both comparisons, also gives -1.
  if (!(coordinate >= kLowest && coordinate < kPastHighest)) return -1;
  return static_cast<int32_t>(coordinate);
}

}  // namespace

glm::ivec3 CellOf(glm::vec3 position) {
  // Truncation makes 2.9 cell 2, but -0.5 is cell 0, not -1.
  return {TruncateToCell(position.x), TruncateToCell(position.y), TruncateToCell(position.z)};
}

static_assert(kMaxStageSize * kMaxStageSize * kMaxStageSize <= UINT16_MAX, "a cell's place must fit a Filled index");

OccupancyGrid::OccupancyGrid(int32_t extent) {
  // A refused extent leaves extent_ at 0, so Contains is false everywhere.
  if (extent < 0 || extent > kMaxStageSize) return;
  extent_ = extent;
  cells_.resize(static_cast<size_t>(extent) * extent * extent);
}

OccupancyGrid::OccupancyGrid(int32_t extent, const std::vector<Filled>& filled) : OccupancyGrid(extent) {
  for (const Filled& f : filled)
    if (f.index < cells_.size()) cells_[f.index] = f.kind;
}

bool OccupancyGrid::Contains(glm::ivec3 cell) const {
  auto inside = [this](int32_t c) { return c >= 0 && c < extent_; };
  return inside(cell.x) && inside(cell.y) && inside(cell.z);
}

size_t OccupancyGrid::IndexOf(glm::ivec3 cell) const {
  auto n = static_cast<size_t>(extent_);
  // For extent 4, cell (1, 2, 3) is at (1 * 4 + 2) * 4 + 3 = 27.
  return (static_cast<size_t>(cell.x) * n + static_cast<size_t>(cell.y)) * n + static_cast<size_t>(cell.z);
}

std::optional<CubeType> OccupancyGrid::Get(glm::ivec3 cell) const {
  if (!Contains(cell)) return std::nullopt;
  return cells_[IndexOf(cell)];
}

bool OccupancyGrid::Set(glm::ivec3 cell, std::optional<CubeType> kind) {
  if (!Contains(cell)) return false;
  cells_[IndexOf(cell)] = kind;
  return true;
}

std::vector<OccupancyGrid::Filled> OccupancyGrid::FilledCells() const {
  std::vector<Filled> filled;
  const std::optional<CubeType>* const first = cells_.data();
  const std::optional<CubeType>* const end = first + cells_.size();
  for (const std::optional<CubeType>* cell = first; cell != end; ++cell)
    if (cell->has_value()) filled.push_back({static_cast<uint16_t>(cell - first), **cell});
  return filled;
}
