#pragma once
#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "data/LevelRecords.h"

class Cube;

// What path prediction asks of the board: the stage's edge, the working grid, the cube in a cell
// and where a portal leads.
class BoardQuery {
 public:
  virtual int32_t Extent() const = 0;  // cells per edge of the stage
  virtual std::optional<CubeType> KindAt(glm::ivec3 cell) const = 0;
  // The cube in the cell around pos: a finishing point first; or the cube resting on it.
  virtual Cube* CubeAt(glm::vec3 pos) const = 0;
  virtual Cube* RestingCubeAt(glm::vec3 pos) const = 0;
  virtual Cube* OtherPortal(const CubeData& portal) const = 0;
  // The cell in front of the twin; none without a twin.
  virtual std::optional<glm::vec3> OtherPortalExit(const CubeData& portal) const = 0;

 protected:
  ~BoardQuery() = default;
};
