/*
 * Maps positions to integer cells and converts the grid to and from a list of its filled cells.
 */
#include "data/OccupancyGrid.h"

namespace {

int32_t TruncateToCell(float coordinate) {
  // Bounds are the nearest floats inside the int32 range, so the cast below is always defined.
  constexpr float kLowest = -2147483648.0f;
  constexpr float kPastHighest = 2147483648.0f;
  // NaN fails both comparisons and gives -1 too; -0.5 truncates to cell 0.
  if (!(coordinate >= kLowest && coordinate < kPastHighest)) return -1;
  return static_cast<int32_t>(coordinate);
}

}  // namespace

glm::ivec3 CellOf(glm::vec3 position) {
  return {TruncateToCell(position.x), TruncateToCell(position.y), TruncateToCell(position.z)};
}

// For example, a size of 40 gives 64000 cells and fits, while 41 gives 68921 and does not.
static_assert(kMaxStageSize * kMaxStageSize * kMaxStageSize <= UINT16_MAX, "a cell's place must fit a Filled index");

OccupancyGrid::OccupancyGrid(int32_t extent) {
  if (extent >= 0 && extent <= kMaxStageSize) extent_ = extent;
}

OccupancyGrid::OccupancyGrid(int32_t extent, const std::vector<Filled>& filled) : OccupancyGrid(extent) {
  const size_t cells = static_cast<size_t>(extent_) * extent_ * extent_;
  // Kinds are stored plus one because 0 marks an empty cell; for a repeated index the last entry
  // wins.
  for (const Filled& f : filled)
    if (f.index < cells) cells_[f.index] = static_cast<uint8_t>(static_cast<int>(f.kind) + 1);
}

// Goes by ascending index and takes the one off again, so the list rebuilds the same grid at the
// same extent.
std::vector<OccupancyGrid::Filled> OccupancyGrid::FilledCells() const {
  std::vector<Filled> filled;
  const size_t cells = static_cast<size_t>(extent_) * extent_ * extent_;
  for (size_t i = 0; i < cells; ++i)
    if (cells_[i] != 0) filled.push_back({static_cast<uint16_t>(i), static_cast<CubeType>(cells_[i] - 1)});
  return filled;
}
