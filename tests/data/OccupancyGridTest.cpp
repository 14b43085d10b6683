/*
 * Covers the cube-shaped grid that records which kind of cube, if any, fills each cell. Positions
 * become integer cells through CellOf, and cells are then read and written with Get and Set, which
 * must cope with coordinates outside the grid. Whole grids are compared with ==, both to prove
 * that refused writes left no trace and that a grid rebuilt from its list of filled cells matches
 * the original.
 */
#include <gtest/gtest.h>

#include <limits>

#include "data/OccupancyGrid.h"

TEST(OccupancyGrid, CellOfTruncatesTowardZero) {
  struct Case {
    glm::vec3 position;
    glm::ivec3 cell;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // In the last row, 2147483520 is the largest float below 2^31 and -2147483648 is exactly the
  // lowest int32_t, so both still convert; 1e20 and NaN do not, and give -1.
  const Case cases[] = {
      {{2.9f, 0.0f, 1.99f}, {2, 0, 1}},
      {{-0.9f, -1.0f, -1.5f}, {0, -1, -1}},
      {{1e20f, -1e20f, nan}, {-1, -1, -1}},  // no 32-bit cell: outside every stage
      {{2147483520.0f, -2147483648.0f, 3.0f}, {2147483520, std::numeric_limits<int32_t>::min(), 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(CellOf(c.position), c.cell) << c.position.x;
}

TEST(OccupancyGrid, CellsStartEmptyAndHoldWhatIsSet) {
  OccupancyGrid grid(4);
  EXPECT_EQ(grid.Extent(), 4);
  EXPECT_TRUE(grid.Set({0, 0, 0}, CubeType::Fire));
  EXPECT_TRUE(grid.Set({3, 3, 3}, CubeType::Gold));
  EXPECT_TRUE(grid.Set({0, 0, 1}, CubeType::Water));
  int filled = 0;
  // has_value() adds 1 for a filled cell, so the sum over all 64 cells also catches a write that
  // landed in an extra place.
  for (int x = 0; x < 4; ++x)
    for (int y = 0; y < 4; ++y)
      for (int z = 0; z < 4; ++z) filled += grid.Get({x, y, z}).has_value();
  EXPECT_EQ(filled, 3);
  EXPECT_EQ(grid.Get({0, 0, 0}), CubeType::Fire);
  EXPECT_EQ(grid.Get({0, 0, 1}), CubeType::Water);
  // {0, 0, 1} was filled above; a grid that swapped x and z would report Water here.
  EXPECT_EQ(grid.Get({1, 0, 0}), std::nullopt);  // axes are not mixed up
  EXPECT_TRUE(grid.Set({3, 3, 3}, std::nullopt));
  EXPECT_EQ(grid.Get({3, 3, 3}), std::nullopt);
}

TEST(OccupancyGrid, CellsOutsideAreEmptyAndRefuseWrites) {
  OccupancyGrid grid(3);
  // Each axis needs its own check. If y were the middle axis of a flat layout, {0, 3, 0} would
  // give index 9, which is inside the 27 places but belongs to another cell.
  const glm::ivec3 outside[] = {{-1, 0, 0}, {0, 3, 0}, {0, 0, 3}, {3, 3, 3}, {0, -1, 2}, {0, 0, std::numeric_limits<int32_t>::min()}};
  for (glm::ivec3 cell : outside) {
    EXPECT_FALSE(grid.Contains(cell));
    EXPECT_FALSE(grid.Set(cell, CubeType::Gold));
    EXPECT_EQ(grid.Get(cell), std::nullopt);
  }
  EXPECT_EQ(grid, OccupancyGrid(3));  // nothing written anywhere
}

TEST(OccupancyGrid, ExtentOutsideTheSupportedRangeHasNoCells) {
  // A million cubed is 10^18, far beyond 32 bits, so the extent has to be rejected before any cell
  // count is worked out from it.
  for (int32_t extent : {-1, kMaxStageSize + 1, 1000000, std::numeric_limits<int32_t>::max()}) {
    OccupancyGrid grid(extent);
    EXPECT_EQ(grid.Extent(), 0) << extent;
    EXPECT_FALSE(grid.Set({0, 0, 0}, CubeType::Gold));
  }
  // The limit itself is still allowed.
  EXPECT_EQ(OccupancyGrid(kMaxStageSize).Extent(), kMaxStageSize);
}

TEST(OccupancyGrid, CopiesAreIndependent) {
  OccupancyGrid grid(3);
  grid.Set({1, 1, 1}, CubeType::Soil);
  OccupancyGrid copy = grid;
  copy.Set({1, 1, 1}, std::nullopt);
  copy.Set({2, 2, 2}, CubeType::Wood);
  EXPECT_EQ(grid.Get({1, 1, 1}), CubeType::Soil);
  EXPECT_EQ(grid.Get({2, 2, 2}), std::nullopt);
}

TEST(OccupancyGrid, FilledCellsRebuildTheSameGrid) {
  // The smaller and the largest extent both run, so places near the end of the biggest grid are
  // listed and restored too.
  for (int32_t extent : {3, kMaxStageSize}) {
    OccupancyGrid grid(extent);
    const int32_t last = extent - 1;
    grid.Set({0, 0, 0}, CubeType::Gold);  // kind 0: filled, not empty
    grid.Set({last, 0, 1}, CubeType::Fire);
    grid.Set({last, last, last}, CubeType::Water);
    const std::vector<OccupancyGrid::Filled> filled = grid.FilledCells();
    EXPECT_EQ(filled.size(), 3u) << extent;
    EXPECT_EQ(OccupancyGrid(extent, filled), grid) << extent;
  }
  // An untouched grid lists nothing. Extent 3 has places 0 to 26, so 27 in the check below is the
  // first one past the end.
  EXPECT_TRUE(OccupancyGrid(4).FilledCells().empty());
  // A place beyond a smaller grid is left out rather than written past its end.
  EXPECT_EQ(OccupancyGrid(3, {{27, CubeType::Gold}, {26, CubeType::Soil}}).FilledCells(),
            (std::vector<OccupancyGrid::Filled>{{26, CubeType::Soil}}));
}
