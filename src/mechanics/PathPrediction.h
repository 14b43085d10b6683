#pragma once
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "platform/Object.h"

class BoardQuery;
class Cube;

// The static prediction of a push: walks a cube's path cell by cell through the working grid and
// writes the steps and their events into the cube. Pure rules over the board's answers; the only
// state it changes is that of the cubes it plans and the list of water cubes knocked on.
class PathPrediction {
 public:
  // cursor: where the player's cursor stands (a wood cube passes through the selected cube's cell).
  PathPrediction(const BoardQuery& board, std::vector<engine::Handle<Cube>>& waterCubes, glm::vec3 cursor)
      : board_(board), waterCubes_(waterCubes), cursor_(cursor) {}

  void MovementPredict(Cube& cube, glm::ivec3 d);

  // Cells are those of a position's coordinates truncated toward zero.
  static bool OutOfRange(const BoardQuery& board, glm::vec3 vec);
  static bool IsEmpty(const BoardQuery& board, glm::vec3 vec);
  static CubeType GetCubeType(const BoardQuery& board, glm::vec3 vec);  // a cell that is not empty

  static bool ContainPortal(const std::vector<CubeType>& cubeTypes);
  // The portal adjustment and mark removal that turn a finished prediction into one event per step.
  static void AdjustPortalPath(Cube& cube);
  static void RemoveMarks(Cube& cube);

 private:
  using Crossed = std::vector<std::pair<glm::ivec3, glm::ivec3>>;  // cell entered, direction

  void PredictPath(Cube& cube, glm::ivec3 d, Crossed& crossed);
  void PredictStep(Cube& cube, glm::ivec3 d, glm::ivec3 p, CubeType event, Crossed& crossed);
  void OntoFinishingPoint(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed);
  void PassThrough(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed);
  void KnockOn(Cube& cube, glm::ivec3 d, glm::ivec3 p);
  void EnterPortal(Cube& cube, glm::ivec3 d, glm::ivec3 p, Crossed& crossed);

  const BoardQuery& board_;
  std::vector<engine::Handle<Cube>>& waterCubes_;
  glm::vec3 cursor_;
};
