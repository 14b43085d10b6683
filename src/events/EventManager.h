#pragma once
#include <optional>

#include <glm/vec3.hpp>

#include "data/Enums.h"
#include "data/LevelRecords.h"
#include "platform/Object.h"
#include "platform/Routine.h"

class Cube;
class CubeController;

// The rule book of the board: what happens to a cube because of its kind, the cells it passes and
// how its move ends. Keeps no state of its own; the cubes, the live grid and the controller's shared
// counters are the state. The first one created stays the instance.
class EventManager : public engine::Component {
 public:
  static engine::Handle<EventManager> instance;

  engine::Handle<CubeController> cubeController;  // written by the controller when it starts

  void Awake() override;

  // The cube in the cell around pos. A finishing point shares its cell with the cube resting on it;
  // the first overload prefers the finishing point, the second skips it (the flag is ignored).
  Cube* GetCubeByPosition(glm::vec3 pos);
  Cube* GetCubeByPosition(glm::vec3 pos, bool ignoreFinishingPoint);
  bool ContainFireNew(glm::vec3 pos);

  // Shows limited gold counters, portal volumes and laser beams of the whole board.
  void OnStartCubeEvent();

  // The move engine's reports: a cube stepping on (pos names the cell whose content decides), and
  // the two calls made when a cube's move ends, in the order the caller chooses.
  void OnMoveCubeEvent(Cube& nowCube, glm::vec3 pos);
  void OnMoveUseCubeEvent(Cube& nowCube);
  void OnMoveEndCubeEvent(Cube& nowCube);

  void ChangeCubeType(Cube& targetCube, CubeType changeType, bool isMoving, bool destroyOldCube);
  void LimitGoldEvent(Cube& cube);
  void FinishingPointEvent(Cube& finishingPoint);
  void FireEvent(Cube& cube);
  void WaterEvent(Cube& cube);

  // Fire and water reaching one cell.
  void FireExplosive(float PosX, float PosY, float PosZ);
  void WaterWash(float PosX, float PosY, float PosZ);

  // Portals pair up by index: 0-1, 2-3, ...
  Cube* GetOtherPortal(const CubeData& cubeData);
  // The cell in front of the twin (its exit marker, rounded); none without a twin.
  std::optional<glm::vec3> GetOtherPortalPosition(const CubeData& cubeData);
  bool PortalEvent(const CubeData& cubeData);  // the twin's exit is free

  // The timed effects; each keeps its source's position from its start.
  engine::Routine StartFireEvent(float time, engine::Handle<Cube> cube);
  engine::Routine StartWaterEvent(float time, engine::Handle<Cube> cube);
  engine::Routine ObastacleFireDissolve(engine::Handle<Cube> hitColliderCube);
  engine::Routine WaterCubeDissolve(engine::Handle<Cube> hitColliderCube);

  static constexpr float kFireDelay = 0.1f;
  static constexpr float kWaterDelay = 0.2f;
  static constexpr float kObstacleDissolveSeconds = 4.0f;
  static constexpr float kGrimeDissolveSeconds = 3.75f;
};
