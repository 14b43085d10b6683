// The level reader with the level check: every text either reads as a level the board can take
// or is refused with a reason; a level read is written back to a text that reads as the same level;
// a level is played from outside only with a task or a gold cube.
#include "FuzzTarget.h"
#include "data/LevelReader.h"
#include "data/LevelWriter.h"
#include "data/OccupancyGrid.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LevelReadResult read = ReadLevelFile(AsText(data, size));
  if (!read.file) {
    Require(!read.error.empty(), "a refused level names its reason");
    return 0;
  }
  const DataFile& level = *read.file;
  OccupancyGrid grid(level.stageSize);
  size_t cubes = 0;
  for (const auto& group : level.cubeGroupList)
    for (const CubeData& cube : group->cubeList) {
      Require(grid.Set({cube.PosX, cube.PosY, cube.PosZ}, static_cast<CubeType>(cube.cubeType)),
              "every cube of a level lies on its stage");
      ++cubes;
    }
  Require(cubes <= static_cast<size_t>(grid.Extent()) * grid.Extent() * grid.Extent(), "no more cubes than cells");
  Require(level.portalPosition.size() >= 30, "every portal has its cell");
  const std::string written = WriteLevelFile(level);
  const LevelReadResult again = ReadLevelFile(written);
  Require(again.file.has_value(), "a level written back reads again");
  Require(WriteLevelFile(*again.file) == written, "a level written back reads as the same level");
  const LevelReadResult playable = ReadPlayableLevelFile(AsText(data, size));
  Require(playable.file.has_value() == !TaskFault(level), "only a level with a task or a gold cube is played");
  Require(playable.file.has_value() || !playable.error.empty(), "a level refused for play names its reason");
  return 0;
}
