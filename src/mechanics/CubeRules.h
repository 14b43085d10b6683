#pragma once
#include <optional>

#include <glm/vec3.hpp>

#include "data/LevelRecords.h"
#include "platform/Object.h"

class Cube;
class CubeController;

// The rule book of the board as the move engine reaches it: what stands in a cell, where portals
// lead, and the reports of each step and each end of a move. The rules record themselves here.
class CubeRules {
 public:
  static inline engine::Handle<CubeRules> instance;

  // The cube in the cell around pos. A finishing point shares its cell with the cube resting on it;
  // the first overload prefers the finishing point, the second skips it (the flag is ignored).
  virtual Cube* GetCubeByPosition(glm::vec3 pos) = 0;
  virtual Cube* GetCubeByPosition(glm::vec3 pos, bool ignoreFinishingPoint) = 0;
  virtual bool ContainFireNew(glm::vec3 pos) = 0;
  // Portals pair up by index: 0-1, 2-3, ...
  virtual Cube* GetOtherPortal(const CubeData& cubeData) = 0;
  // The cell in front of the twin (its exit marker, rounded); none without a twin.
  virtual std::optional<glm::vec3> GetOtherPortalPosition(const CubeData& cubeData) = 0;
  // The cube standing in a portal's exit volume, as its detector last saw it.
  virtual Cube* CubeInPortal(const Cube& portal) = 0;

  // The move engine's reports: a cube stepping on (pos names the cell whose content decides), and
  // the two calls made when a cube's move ends, in the order the caller chooses.
  virtual void OnMoveCubeEvent(Cube& nowCube, glm::vec3 pos) = 0;
  virtual void OnMoveUseCubeEvent(Cube& nowCube) = 0;
  virtual void OnMoveEndCubeEvent(Cube& nowCube) = 0;
  virtual void FinishingPointEvent(Cube& finishingPoint) = 0;

  // The scene's controller, as it starts.
  virtual void AttachController(CubeController& controller) = 0;

 protected:
  ~CubeRules() = default;
};
